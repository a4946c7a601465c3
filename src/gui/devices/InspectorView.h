#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/model/InspectorTree.h"
#endif

#include <QTreeWidget>

#include <unordered_map>

namespace ostrel::gui {

class TTheme;

// The device inspector ("Inspector"): the two-level property tree of one device, built and
// filled by the core's inspector routines through IInspectorTree. It draws category rows and
// the indent band in cream, grid lines in light grey and property values in navy.
class TInspectorView : public QTreeWidget, public model::IInspectorTree {
  Q_OBJECT

public:
  explicit TInspectorView(TTheme& theme, QWidget* parent = nullptr);

  void BeginUpdate() override;
  void EndUpdate() override;
  model::TInspectorNode AddRow(model::TInspectorNode parent,
                               const model::TInspectorRow& row) override;
  [[nodiscard]] std::vector<model::TInspectorNode>
  GetChildren(model::TInspectorNode parent) const override;
  [[nodiscard]] model::TInspectorRow GetRow(model::TInspectorNode node) const override;
  void SetRow(model::TInspectorNode node, const model::TInspectorRow& row) override;
  void DeleteChildren(model::TInspectorNode node) override;
  void SetExpanded(model::TInspectorNode node, bool expanded) override;
  void SetHasChildren(model::TInspectorNode node, bool hasChildren) override;

  // The row record of an item (nullptr for items we did not make).
  [[nodiscard]] const model::TInspectorRow* RowOf(const QTreeWidgetItem* item) const;
  [[nodiscard]] TTheme& Theme() const { return FTheme; }
  // The value text of the focused row ("Copy to Clipboard"); empty when no row is focused.
  [[nodiscard]] QString FocusedValue() const;

protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void ShowRow(QTreeWidgetItem* item, const model::TInspectorRow& row);
  void Forget(QTreeWidgetItem* item);

  TTheme& FTheme;
  std::unordered_map<const QTreeWidgetItem*, model::TInspectorRow> FRows;
  int FUpdateDepth = 0;
};

} // namespace ostrel::gui
