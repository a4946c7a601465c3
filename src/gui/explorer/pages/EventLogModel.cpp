#include "gui/explorer/pages/EventLogModel.h"

#include <QApplication>
#include <QStyle>

#include <iterator>
#include <utility>

namespace ostrel::gui {

TEventLogModel::TEventLogModel(model::TFormatSettings settings, QObject* parent)
    : QAbstractTableModel(parent), FSettings(std::move(settings)),
      FColumns(explorer::EventLogColumns()) {
  const QStyle* style = QApplication::style();
  FIcons = {style->standardIcon(QStyle::SP_MessageBoxCritical),
            style->standardIcon(QStyle::SP_MessageBoxWarning),
            style->standardIcon(QStyle::SP_MessageBoxInformation),
            style->standardIcon(QStyle::SP_DialogApplyButton),
            style->standardIcon(QStyle::SP_DialogCancelButton)};
}

void TEventLogModel::Clear() {
  beginResetModel();
  FRecords.clear();
  FCachedRow = -1;
  endResetModel();
}

void TEventLogModel::Append(os::TLogRecords&& batch) {
  if (batch.empty())
    return;
  const int first = static_cast<int>(FRecords.size());
  beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
  FRecords.insert(FRecords.end(), std::make_move_iterator(batch.begin()),
                  std::make_move_iterator(batch.end()));
  endInsertRows();
}

const QIcon& TEventLogModel::TypeIcon(os::TEventType type) const {
  return FIcons[static_cast<std::size_t>(type)];
}

explorer::TPageTable TEventLogModel::Table() const {
  explorer::TPageTable table;
  table.Columns = FColumns;
  table.Rows.reserve(FRecords.size());
  for (const auto& record : FRecords)
    table.Rows.push_back(explorer::EventLogRow(record, FSettings));
  return table;
}

int TEventLogModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRecords.size());
}

int TEventLogModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

const std::vector<std::string>& TEventLogModel::RowTexts(int row) const {
  if (row != FCachedRow) {
    FCachedTexts = explorer::EventLogRow(FRecords[static_cast<std::size_t>(row)], FSettings);
    FCachedRow = row;
  }
  return FCachedTexts;
}

QVariant TEventLogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
    return {};
  const auto column = static_cast<std::size_t>(index.column());
  switch (role) {
  case Qt::DisplayRole: {
    const auto& texts = RowTexts(index.row());
    return column < texts.size() ? QString::fromStdString(texts[column]) : QString();
  }
  case Qt::DecorationRole:
    if (column == 0)
      return TypeIcon(FRecords[static_cast<std::size_t>(index.row())].EventType);
    return {};
  case Qt::TextAlignmentRole:
    return FColumns[column].RightAligned ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  default:
    return {};
  }
}

QVariant TEventLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return {};
  if (role == Qt::DisplayRole)
    return QString::fromStdString(FColumns[static_cast<std::size_t>(section)].Caption);
  return {};
}

} // namespace ostrel::gui
