#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/model/FormatSettings.h"
#include "core/model/NetObject.h"
#include "core/settings/PrefsValues.h"
#endif

#include <QObject>

class QMenu;
class QAction;
class QSplitter;
class QWidget;

namespace ostrel::gui {

class TCollapsiblePanel;
class TInspectorView;
class TTheme;

// The panels of the main window's body: "Thread Status", the device inspector ("gbInspector")
// and the device list side by side in "BodySplitter", the chart panel ("pChart") below them in
// "ChartSplitter". Keeps the expanded sizes of the inspector and the chart ("DIW", "CH").
class TMainPanels : public QObject {
  Q_OBJECT

public:
  static constexpr int kThreadsCollapsed = 40; // collapsed width of "Thread Status"
  static constexpr int kInspectorCollapsed = 20;
  static constexpr int kChartCollapsed = 25;
  static constexpr int kThreadsWidth = 270; // designed width of "Thread Status"
  static constexpr int kClientWidth = 700;  // designed width of the device list

  TMainPanels(QWidget& window, TTheme& theme);

  // The chart panel's place, hidden until the traffic monitor is there.
  QWidget* CreateChartPanel();
  // The inspector's context menu ("InspectorMenu").
  void CreateMenus();
  // Puts the three body panels side by side and the chart below; returns the outer splitter.
  QSplitter* Arrange(TCollapsiblePanel& threads, QWidget& client);

  [[nodiscard]] TCollapsiblePanel& InspectorPanel() const { return *FInspectorPanel; }
  [[nodiscard]] TInspectorView& Inspector() const { return *FInspector; }
  [[nodiscard]] TCollapsiblePanel& Chart() const { return *FChart; }

  // The inspector shows record with its time in the caption.
  void ShowRecord(const model::TNetObject& record, const model::TFormatSettings& format);
  // The inspector is emptied and its caption reset.
  void ClearInspector();

  [[nodiscard]] settings::TPrefsPanelSizes& Sizes() { return FSizes; }
  // Applies the stored expanded sizes to the panels.
  void ApplySizes();
  // Takes the panels' current expanded sizes, for saving.
  void StoreSizes();

private:
  QWidget* CreateInspectorPanel();

  QWidget& FWindow;
  TTheme& FTheme;
  TCollapsiblePanel* FThreads = nullptr;
  TCollapsiblePanel* FInspectorPanel = nullptr;
  TInspectorView* FInspector = nullptr;
  TCollapsiblePanel* FChart = nullptr;
  QSplitter* FBody = nullptr;
  QSplitter* FVertical = nullptr;
  settings::TPrefsPanelSizes FSizes; // "CH" and "DIW"
};

} // namespace ostrel::gui
