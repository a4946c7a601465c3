#include "gui/devices/DeviceListModel.h"

#include "gui/widgets/PlainText.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace ostrel::gui {

TDeviceListModel::TDeviceListModel(devices::TDeviceList& devices, QObject* parent)
    : QAbstractTableModel(parent), FOL(devices), FFormat(model::UserFormatSettings()) {
  FRefreshTimer.setSingleShot(true);
  FRefreshTimer.setInterval(kRefreshIntervalMs);
  connect(&FRefreshTimer, &QTimer::timeout, this, &TDeviceListModel::Refresh);
}

int TDeviceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TDeviceListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : model::kDeviceColumnCount;
}

int TDeviceListModel::PositionOf(int row) const {
  return row >= 0 && row < static_cast<int>(FRows.size()) ? FRows[static_cast<std::size_t>(row)]
                                                          : -1;
}

int TDeviceListModel::RowOf(int position) const {
  const auto found = std::find(FRows.begin(), FRows.end(), position);
  return found == FRows.end() ? -1 : static_cast<int>(found - FRows.begin());
}

std::optional<model::TNetObject> TDeviceListModel::RecordAt(int row) const {
  const int position = PositionOf(row);
  if (position < 0) {
    return std::nullopt;
  }
  try {
    return FOL.At(static_cast<std::size_t>(position));
  } catch (const std::out_of_range&) {
    return std::nullopt; // the list shrank before the view caught up
  }
}

const model::TNetObject* TDeviceListModel::CachedRecord(int row) const {
  const int position = PositionOf(row);
  if (position < 0) {
    return nullptr;
  }
  if (!FCache || FCache->first != position) {
    std::optional<model::TNetObject> record = RecordAt(row);
    if (!record) {
      return nullptr;
    }
    FCache.emplace(position, std::move(*record));
  }
  return &FCache->second;
}

QVariant TDeviceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) {
    return {};
  }
  const auto column = model::DeviceColumnFromIndex(index.column());
  if (!column) {
    return {};
  }
  switch (role) {
  case Qt::DisplayRole:
  case Qt::ToolTipRole: {
    if (*column == model::TDeviceColumn::Alive) {
      return {};
    }
    const model::TNetObject* record = CachedRecord(index.row());
    if (record == nullptr) {
      return {};
    }
    const QString text = QString::fromStdString(model::CellText(*record, *column, FFormat));
    // Values come from the network and from files: a tooltip shows them as plain text.
    return role == Qt::ToolTipRole ? PlainToolTip(text) : text;
  }
  case Qt::DecorationRole: {
    if (*column != model::TDeviceColumn::Alive) {
      return {};
    }
    const model::TNetObject* record = CachedRecord(index.row());
    if (record == nullptr) {
      return {};
    }
    return record->ALive ? FAlive : FSilent;
  }
  case Qt::ForegroundRole: {
    const model::TNetObject* record = CachedRecord(index.row());
    if (record != nullptr && record->Modified) {
      return FModifiedText; // selected rows take the selection's text colour instead
    }
    return {};
  }
  case Qt::TextAlignmentRole:
    return model::GetColumnInfo(*column).Alignment == model::TColumnAlignment::Right
               ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  default:
    return {};
  }
}

QVariant TDeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) {
    return {};
  }
  const auto column = model::DeviceColumnFromIndex(section);
  if (!column) {
    return {};
  }
  const model::TColumnInfo& info = model::GetColumnInfo(*column);
  if (role == Qt::DisplayRole) {
    return *column == model::TDeviceColumn::Alive
               ? QString()
               : QString::fromUtf8(info.Caption.data(),
                                   static_cast<qsizetype>(info.Caption.size()));
  }
  if (role == Qt::ToolTipRole) {
    return QString::fromUtf8(info.Caption.data(), static_cast<qsizetype>(info.Caption.size()));
  }
  if (role == Qt::TextAlignmentRole) {
    return info.Alignment == model::TColumnAlignment::Right
               ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return {};
}

void TDeviceListModel::sort(int column, Qt::SortOrder order) {
  if (!model::DeviceColumnFromIndex(column)) {
    return;
  }
  FSortColumn = column;
  FSortOrder = order;
  SortRows();
}

void TDeviceListModel::SortRows() {
  const auto column = model::DeviceColumnFromIndex(FSortColumn);
  if (!column || FRows.size() < 2) {
    return;
  }
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<int> positionsBefore;
  positionsBefore.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before) {
    positionsBefore.push_back(PositionOf(index.row()));
  }

  // One sort key per record, made under the list's lock; the sort itself runs without it.
  const model::TDeviceSortKeys keys = FOL.SortKeys(*column);
  model::SortDeviceRows(FRows, keys, FSortOrder == Qt::AscendingOrder);

  std::vector<int> rowOfPosition(keys.Size() + FRows.size(), -1);
  for (std::size_t row = 0; row < FRows.size(); ++row) {
    const auto position = static_cast<std::size_t>(FRows[row]);
    if (position < rowOfPosition.size()) {
      rowOfPosition[position] = static_cast<int>(row);
    }
  }
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    const int position = positionsBefore[static_cast<std::size_t>(i)];
    const int row = position >= 0 && static_cast<std::size_t>(position) < rowOfPosition.size()
                        ? rowOfPosition[static_cast<std::size_t>(position)]
                        : -1;
    after.push_back(row >= 0 ? index(row, before[i].column()) : QModelIndex());
  }
  changePersistentIndexList(before, after);
  FCache.reset();
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndexList TDeviceListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                        int hits, Qt::MatchFlags flags) const {
  if (role != Qt::DisplayRole || !flags.testFlag(Qt::MatchStartsWith) || !start.isValid()) {
    return QAbstractTableModel::match(start, role, value, hits, flags);
  }
  // Incremental search of the grid: every row of the focused column, from start on, wrapping.
  QModelIndexList result;
  const QString typed = value.toString();
  const int rows = rowCount();
  const bool wrap = flags.testFlag(Qt::MatchWrap);
  for (int step = 0; step < rows && (hits < 0 || result.size() < hits); ++step) {
    const int row = start.row() + step;
    if (row >= rows && !wrap) {
      break;
    }
    const QModelIndex candidate = index(row % rows, start.column());
    if (SearchMatches(typed, data(candidate, Qt::DisplayRole).toString())) {
      result.push_back(candidate);
    }
  }
  return result;
}

bool TDeviceListModel::SearchMatches(const QString& typed, const QString& cell) {
  if (cell.isEmpty()) {
    return false;
  }
  const qsizetype length = std::min(typed.size(), cell.size());
  return QStringView(typed).left(length).compare(QStringView(cell).left(length),
                                                 Qt::CaseInsensitive) == 0;
}

void TDeviceListModel::NoteChanged() {
  if (!FRefreshTimer.isActive()) {
    FRefreshTimer.start();
  }
}

void TDeviceListModel::Refresh() {
  FRefreshTimer.stop();
  FCache.reset();
  const auto count = static_cast<int>(FOL.Count());
  const auto rows = static_cast<int>(FRows.size());
  if (count < rows) {
    Reset();
    return;
  }
  if (count > rows) {
    InsertSorted(rows, count);
  }
  if (count > 0) {
    emit dataChanged(index(0, 0), index(count - 1, model::kDeviceColumnCount - 1));
  }
  emit Refreshed();
}

void TDeviceListModel::InsertSorted(int firstPosition, int count) {
  const auto oldRows = static_cast<std::ptrdiff_t>(FRows.size());
  beginInsertRows(QModelIndex(), static_cast<int>(oldRows),
                  static_cast<int>(oldRows) + count - firstPosition - 1);
  for (int position = firstPosition; position < count; ++position) {
    FRows.push_back(position);
  }
  endInsertRows();
  const auto column = model::DeviceColumnFromIndex(FSortColumn);
  if (!column || oldRows == 0) {
    SortRows();
    return;
  }
  // The new rows move to their sorted places in one layout change: each place is found by
  // binary search over the sorted old rows, so a refresh copies a few records per new row
  // instead of sorting the whole list.
  std::unordered_map<int, model::TNetObject> records;
  auto recordOf = [this, &records](int position) -> const model::TNetObject& {
    auto found = records.find(position);
    if (found == records.end()) {
      found = records.emplace(position, FOL.At(static_cast<std::size_t>(position))).first;
    }
    return found->second;
  };
  const bool ascending = FSortOrder == Qt::AscendingOrder;
  auto before = [&recordOf, &column, ascending](int first, int second) {
    const int order = model::CompareDevices(recordOf(first), recordOf(second), *column);
    return ascending ? order < 0 : order > 0;
  };
  std::vector<int> added(FRows.begin() + oldRows, FRows.end());
  std::stable_sort(added.begin(), added.end(), before);

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList persistent = persistentIndexList();
  std::vector<int> positionsBefore;
  positionsBefore.reserve(static_cast<std::size_t>(persistent.size()));
  for (const QModelIndex& index : persistent) {
    positionsBefore.push_back(PositionOf(index.row()));
  }
  std::vector<int> merged;
  merged.reserve(FRows.size());
  auto next = FRows.begin();
  const auto oldEnd = FRows.begin() + oldRows;
  for (const int position : added) {
    const auto place = std::upper_bound(next, oldEnd, position, before);
    merged.insert(merged.end(), next, place);
    merged.push_back(position);
    next = place;
  }
  merged.insert(merged.end(), next, oldEnd);
  FRows = std::move(merged);

  std::vector<int> rowOfPosition(static_cast<std::size_t>(count), -1);
  for (std::size_t row = 0; row < FRows.size(); ++row) {
    rowOfPosition[static_cast<std::size_t>(FRows[row])] = static_cast<int>(row);
  }
  QModelIndexList after;
  after.reserve(persistent.size());
  for (qsizetype i = 0; i < persistent.size(); ++i) {
    const int position = positionsBefore[static_cast<std::size_t>(i)];
    const int row =
        position >= 0 && position < count ? rowOfPosition[static_cast<std::size_t>(position)] : -1;
    after.push_back(row >= 0 ? index(row, persistent[i].column()) : QModelIndex());
  }
  changePersistentIndexList(persistent, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TDeviceListModel::Resort() {
  SortRows();
}

void TDeviceListModel::Reset() {
  FRefreshTimer.stop();
  beginResetModel();
  FCache.reset();
  FRows.resize(static_cast<std::size_t>(FOL.Count()));
  std::iota(FRows.begin(), FRows.end(), 0);
  endResetModel();
  SortRows();
  emit Refreshed();
}

void TDeviceListModel::SetIcons(const QIcon& alive, const QIcon& silent) {
  FAlive = alive;
  FSilent = silent;
  if (!FRows.empty()) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
  }
}

void TDeviceListModel::SetColors(const QColor& modifiedText) {
  FModifiedText = modifiedText;
}

void TDeviceListModel::SetFormatSettings(const model::TFormatSettings& settings) {
  FFormat = settings;
  FCache.reset();
}

} // namespace ostrel::gui
