#pragma once

#include <QByteArray>
#include <QObject>

#include <vector>

class QFontMetrics;
class QMenu;
class QToolButton;
class QTreeView;
class QWidget;

namespace ostrel::gui {

class TCollapsiblePanel;
class TLayoutManagerVSTLayout;
class TMainWindow;

// The device list's grid ("Tree") in its panel ("ClientPanel"): its columns, its context menu
// ("TreeMenu"), the layout menu ("LayoutMenu") of the panel's "Layout" button and the grid
// header, and the grid's layouts (as built, saved, the stored default). Shows the focused
// device in the inspector.
class TDeviceGrid : public QObject {
  Q_OBJECT

public:
  explicit TDeviceGrid(TMainWindow& window);

  // The panel with the grid; the grid shows the window's device model.
  QWidget* CreateClientPanel();
  // The grid's context menu and the layout menu.
  void CreateMenus();

  [[nodiscard]] QTreeView& Tree() const { return *FTree; }
  [[nodiscard]] TCollapsiblePanel& ClientPanel() const { return *FClientPanel; }
  [[nodiscard]] QToolButton& LayoutButton() const { return *FLayoutButton; }

  // Record positions of the selected rows, in view order.
  [[nodiscard]] std::vector<int> SelectedPositions() const;
  [[nodiscard]] int FocusedPosition() const;
  void FocusPosition(int position);
  // The inspector follows the focused row; without one it keeps its content.
  void RefreshInspector();

  // The grid's column layout registered with the window's layout manager, or nullptr.
  [[nodiscard]] TLayoutManagerVSTLayout* GridLayout() const;
  // Writes the grid as built as the default layout when the file has none yet.
  void SaveDesignLayoutAsDefault();
  // "Save layout" is enabled only where it can write.
  void UpdateLayoutCommands();

  // Factor applied to the grid's designed column widths for the font in use (at least 1).
  [[nodiscard]] static double ColumnScale(const QFontMetrics& metrics);

private:
  void SetupGridColumns();
  void OnModelRefreshed();
  void OnFocusChanged();
  // The layout menu's "Set to default", "Load from saved" and "Save layout".
  void ApplyDefaultLayout();
  void LoadSavedLayout();
  void SaveGridLayout();

  TMainWindow& FWindow;
  TCollapsiblePanel* FClientPanel = nullptr;
  QToolButton* FLayoutButton = nullptr;
  QTreeView* FTree = nullptr;
  QMenu* FLayoutMenu = nullptr;
  QByteArray FDefaultLayout; // grid layout as built, for "Set to default"
  QByteArray FSavedLayout;   // grid layout kept by "Save layout" while there is no settings file
};

} // namespace ostrel::gui
