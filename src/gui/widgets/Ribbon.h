#pragma once

#include <QFrame>
#include <QWidget>

#include <vector>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QScrollArea;
class QTabBar;
class QToolButton;

namespace ostrel::gui {

// One group of ribbon commands with its caption below ("RibbonGroup"). Large buttons take the
// full height; small ones are stacked three to a column.
class TRibbonGroup : public QFrame {
  Q_OBJECT

public:
  TRibbonGroup(const QString& caption, int tabIndex, QWidget* parent = nullptr);

  QToolButton* AddLarge(QAction* action);
  QToolButton* AddSmall(QAction* action); // fills the current column top to bottom, then a new one
  void AddWidget(QWidget* widget, int rowSpan = 3);
  void NewColumn();
  [[nodiscard]] int TabIndex() const { return FTabIndex; }
  [[nodiscard]] QString Caption() const;

private:
  QGridLayout* FGrid = nullptr;
  int FTabIndex;
  int FColumn = 0;
  int FRow = 0;
};

// The ribbon ("gbRibbon"): a tab strip and a horizontally scrolling client with the groups of
// the selected tab. It grows by the scroll bar's height while the bar shows.
class TRibbon : public QWidget {
  Q_OBJECT

public:
  explicit TRibbon(QWidget* parent = nullptr);

  int AddTab(const QString& caption);
  TRibbonGroup* AddGroup(const QString& caption, int tabIndex);
  void SelectTab(int index);
  [[nodiscard]] QTabBar* Tabs() const { return FTabs; }
  [[nodiscard]] const std::vector<TRibbonGroup*>& Groups() const { return FGroups; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void AdjustHeight();

  QTabBar* FTabs = nullptr;
  QScrollArea* FScroll = nullptr;
  QWidget* FClient = nullptr;
  QHBoxLayout* FClientLayout = nullptr;
  std::vector<TRibbonGroup*> FGroups;
  int FDesignedHeight = 0; // the ribbon's height without a scroll bar
};

} // namespace ostrel::gui
