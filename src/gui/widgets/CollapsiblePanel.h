#pragma once

#include <QWidget>

#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace ostrel::gui {

class TTheme;

// A panel with a caption bar; clicking the bar collapses the panel to a thin strip (along its
// width or its height) and clicking again brings back the size it had. Tag holds that expanded
// size and TagBool the collapsed state: the two values the layout stores.
class TCollapsiblePanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool TagBool READ TagBool WRITE SetCollapsed)
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
  enum class TDirection { Width, Height };

  TCollapsiblePanel(TTheme& theme, const QString& name, const QString& caption,
                    TDirection direction, int collapsedSize, QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  [[nodiscard]] QString Caption() const { return FCaption; }
  [[nodiscard]] QVBoxLayout* ContentLayout() const { return FContentLayout; }
  // Widgets shown at the right of the caption bar (hidden while collapsed).
  void AddHeaderWidget(QWidget* widget);
  // Widgets outside the panel that hide with it (a splitter handle, for example).
  void AddCollapseCompanion(QWidget* widget);

  [[nodiscard]] bool TagBool() const { return FCollapsed; }
  [[nodiscard]] int Tag() const { return FExpandedSize; }
  void SetTag(int expandedSize) { FExpandedSize = expandedSize; }
  [[nodiscard]] int CollapsedSize() const { return FCollapsedSize; }
  // A panel made with collapsed size 0 keeps its caption bar but never collapses.
  [[nodiscard]] bool Collapsible() const { return FCollapsedSize > 0; }
  [[nodiscard]] QWidget* Header() const { return FHeader; }

  void SetCollapsed(bool collapsed);
  void Toggle() { SetCollapsed(!FCollapsed); }

signals:
  void CollapsedChanged(bool collapsed);

private:
  friend class TPanelHeader;

  TTheme& FTheme;
  QString FCaption;
  TDirection FDirection;
  int FCollapsedSize;
  int FExpandedSize = 0;
  bool FCollapsed = false;
  QWidget* FHeader = nullptr;
  QHBoxLayout* FHeaderLayout = nullptr;
  QWidget* FContent = nullptr;
  QVBoxLayout* FContentLayout = nullptr;
  std::vector<QWidget*> FHeaderWidgets;
  std::vector<QWidget*> FCompanions;
};

} // namespace ostrel::gui
