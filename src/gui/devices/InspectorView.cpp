#include "gui/devices/InspectorView.h"

#include "gui/widgets/PlainText.h"
#include "gui/widgets/Theme.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace ostrel::gui {

namespace {

QTreeWidgetItem* ItemOf(model::TInspectorNode node) {
  return static_cast<QTreeWidgetItem*>(node);
}

// Paints one cell of the inspector: the background of category rows and values, text colours and
// styles, and the grid lines.
class TInspectorDelegate : public QStyledItemDelegate {
public:
  explicit TInspectorDelegate(TInspectorView& view) : QStyledItemDelegate(&view), FView(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const TTheme::TColors& colors = FView.Theme().Colors();
    const QTreeWidgetItem* item = FView.itemFromIndex(index);
    const model::TInspectorRow* row = FView.RowOf(item);
    if (row == nullptr) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const bool category = row->Kind == model::TInspectorRowKind::Category;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    QColor background = category ? colors.InspectorBand : colors.Base;
    if (selected) {
      background = colors.Selection;
    }
    painter->fillRect(option.rect, background);

    QFont font = option.font;
    QColor text = colors.InspectorText;
    if (category) {
      font.setBold(true);
      text = colors.Text;
    }
    if (index.column() == 1) {
      text = row->ValueColor == model::TInspectorColor::Navy ? colors.InspectorValue : colors.Text;
      font.setBold(row->ValueStyle.Bold);
      font.setItalic(row->ValueStyle.Italic);
      font.setUnderline(row->ValueStyle.Underline);
      font.setStrikeOut(row->ValueStyle.StrikeOut);
    } else if (row->Id == model::kCategoryRowId) {
      font.setBold(true);
    }
    if (selected && FView.hasFocus()) {
      text = colors.SelectionText;
    }
    painter->setFont(font);
    painter->setPen(text);
    const QRect textRect = option.rect.adjusted(4, 0, -4, 0);
    painter->drawText(
        textRect, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    // Lines: below every row, and the separating line at the value column's left edge.
    painter->setPen(colors.InspectorLine);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    if (index.column() == 1 && !category) {
      painter->drawLine(option.rect.topLeft(), option.rect.bottomLeft());
    }
    painter->restore();
  }

  [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                               const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(18, option.fontMetrics.height() + 4));
    return size;
  }

private:
  TInspectorView& FView;
};

} // namespace

TInspectorView::TInspectorView(TTheme& theme, QWidget* parent)
    : QTreeWidget(parent), FTheme(theme) {
  setObjectName(QStringLiteral("Inspector"));
  setColumnCount(2);
  setHeaderLabels({tr("Property"), QString()});
  setHeaderHidden(true);
  setIndentation(15);
  setUniformRowHeights(true);
  setRootIsDecorated(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAllColumnsShowFocus(true);
  setItemDelegate(new TInspectorDelegate(*this));
  header()->setStretchLastSection(true);
  header()->resizeSection(0, 120);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&FTheme, &TTheme::Changed, viewport(), qOverload<>(&QWidget::update));
}

void TInspectorView::BeginUpdate() {
  if (FUpdateDepth++ == 0) {
    setUpdatesEnabled(false);
  }
}

void TInspectorView::EndUpdate() {
  if (FUpdateDepth > 0 && --FUpdateDepth == 0) {
    setUpdatesEnabled(true);
  }
}

void TInspectorView::ShowRow(QTreeWidgetItem* item, const model::TInspectorRow& row) {
  item->setText(0, QString::fromStdString(row.Caption));
  item->setText(1, QString::fromStdString(row.Value));
  item->setToolTip(1, PlainToolTip(QString::fromStdString(row.Value)));
}

model::TInspectorNode TInspectorView::AddRow(model::TInspectorNode parent,
                                             const model::TInspectorRow& row) {
  auto* item = parent == nullptr ? new QTreeWidgetItem(this) : new QTreeWidgetItem(ItemOf(parent));
  FRows[item] = row;
  ShowRow(item, row);
  if (row.Kind == model::TInspectorRowKind::Category) {
    item->setFirstColumnSpanned(false);
  }
  return item;
}

std::vector<model::TInspectorNode> TInspectorView::GetChildren(model::TInspectorNode parent) const {
  std::vector<model::TInspectorNode> children;
  if (parent == nullptr) {
    for (int i = 0; i < topLevelItemCount(); ++i) {
      children.push_back(topLevelItem(i));
    }
  } else {
    QTreeWidgetItem* item = ItemOf(parent);
    for (int i = 0; i < item->childCount(); ++i) {
      children.push_back(item->child(i));
    }
  }
  return children;
}

model::TInspectorRow TInspectorView::GetRow(model::TInspectorNode node) const {
  const auto found = FRows.find(ItemOf(node));
  return found == FRows.end() ? model::TInspectorRow{} : found->second;
}

void TInspectorView::SetRow(model::TInspectorNode node, const model::TInspectorRow& row) {
  QTreeWidgetItem* item = ItemOf(node);
  FRows[item] = row;
  ShowRow(item, row);
}

void TInspectorView::Forget(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) {
    Forget(item->child(i));
  }
  FRows.erase(item);
}

void TInspectorView::DeleteChildren(model::TInspectorNode node) {
  QTreeWidgetItem* item = ItemOf(node);
  const QList<QTreeWidgetItem*> children = item->takeChildren();
  for (QTreeWidgetItem* child : children) {
    Forget(child);
    delete child;
  }
}

void TInspectorView::SetExpanded(model::TInspectorNode node, bool expanded) {
  ItemOf(node)->setExpanded(expanded);
}

void TInspectorView::SetHasChildren(model::TInspectorNode node, bool hasChildren) {
  ItemOf(node)->setChildIndicatorPolicy(hasChildren
                                            ? QTreeWidgetItem::ShowIndicator
                                            : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

const model::TInspectorRow* TInspectorView::RowOf(const QTreeWidgetItem* item) const {
  const auto found = FRows.find(item);
  return found == FRows.end() ? nullptr : &found->second;
}

QString TInspectorView::FocusedValue() const {
  const QTreeWidgetItem* item = currentItem();
  return item == nullptr ? QString() : item->text(1);
}

void TInspectorView::drawBranches(QPainter* painter, const QRect& rect,
                                  const QModelIndex& index) const {
  // The indent band is cream whatever the row; the expand arrows are drawn on top.
  painter->fillRect(rect, FTheme.Colors().InspectorBand);
  QTreeWidget::drawBranches(painter, rect, index);
  const model::TInspectorRow* row = RowOf(itemFromIndex(index));
  if (row != nullptr && row->Kind == model::TInspectorRowKind::Property) {
    painter->save();
    painter->setPen(FTheme.Colors().InspectorLine);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->restore();
  }
}

void TInspectorView::resizeEvent(QResizeEvent* event) {
  QTreeWidget::resizeEvent(event);
  // "Property" is 120 pixels wide, or as wide as its longest caption needs at this font.
  const int wanted =
      std::max(120, fontMetrics().horizontalAdvance(tr("System UpTime")) + 2 * indentation() + 14);
  header()->resizeSection(0, std::min(wanted, std::max(60, viewport()->width() / 2)));
}

} // namespace ostrel::gui
