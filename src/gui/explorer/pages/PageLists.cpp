#include "gui/explorer/pages/PageLists.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace ostrel::gui {

namespace {
constexpr int kCaptionPadding = 16; // the header's margins and its sort indicator's room
} // namespace

QTreeWidget* MakeReportList(QWidget* parent, const QString& objectName) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(objectName);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return list;
}

void SetListColumns(QTreeWidget& list, const std::vector<explorer::TPageColumn>& columns) {
  QStringList captions;
  for (const auto& column : columns)
    captions << QString::fromStdString(column.Caption);
  list.setColumnCount(static_cast<int>(columns.size()));
  list.setHeaderLabels(captions);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int section = static_cast<int>(i);
    // A column never starts narrower than its caption, so every caption can be read.
    const int captionWidth =
        list.header()->fontMetrics().horizontalAdvance(captions[section]) + kCaptionPadding;
    if (columns[i].Width > 0)
      list.header()->resizeSection(section, std::max(columns[i].Width, captionWidth));
    list.headerItem()->setTextAlignment(
        section, (columns[i].RightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
}

void AddListRows(QTreeWidget& list, const explorer::TPageTable& table) {
  QList<QTreeWidgetItem*> items;
  for (const auto& row : table.Rows) {
    auto* item = new QTreeWidgetItem;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int column = static_cast<int>(i);
      item->setText(column, QString::fromStdString(row[i]));
      if (i < table.Columns.size() && table.Columns[i].RightAligned)
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    items << item;
  }
  list.addTopLevelItems(items);
}

} // namespace ostrel::gui
