#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/devices/DeviceList.h"
#include "core/model/DeviceColumn.h"
#include "core/model/FormatSettings.h"
#endif

#include <QAbstractTableModel>
#include <QIcon>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <vector>

namespace ostrel::gui {

// The device grid's model over the device list (FOL). It holds no device data: every cell is
// formatted from a copy of the record taken under the list's lock. Each row maps to a record
// position; sorting reorders rows, never records. Changes reported while a scan runs are batched:
// NoteChanged only marks the model, and a timer refreshes it at most every 50 ms.
class TDeviceListModel : public QAbstractTableModel {
  Q_OBJECT

public:
  static constexpr int kRefreshIntervalMs = 50;

  explicit TDeviceListModel(devices::TDeviceList& devices, QObject* parent = nullptr);

  [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role) const override;
  void sort(int column, Qt::SortOrder order) override;
  [[nodiscard]] QModelIndexList match(const QModelIndex& start, int role, const QVariant& value,
                                      int hits, Qt::MatchFlags flags) const override;

  // The record position behind a row, and the row that shows a position (-1 when none).
  [[nodiscard]] int PositionOf(int row) const;
  [[nodiscard]] int RowOf(int position) const;
  // A copy of the record behind a row, taken under the list's lock.
  [[nodiscard]] std::optional<model::TNetObject> RecordAt(int row) const;

  // Any thread may have changed the list: refresh within kRefreshIntervalMs.
  void NoteChanged();
  // Brings rows and cells in step with the list now (after edits on the GUI thread).
  void Refresh();
  // Rebuilds every row in list order, then sorts (after records were removed or replaced).
  void Reset();
  // Sorts all rows again by the current column (records may have changed their sort keys).
  void Resort();

  void SetIcons(const QIcon& alive, const QIcon& silent);
  void SetColors(const QColor& modifiedText);
  [[nodiscard]] const model::TFormatSettings& FormatSettings() const { return FFormat; }
  void SetFormatSettings(const model::TFormatSettings& settings);

  // Incremental search rule: an empty cell never matches; otherwise the typed text and the cell
  // text are compared without regard to case over the length of the shorter one.
  [[nodiscard]] static bool SearchMatches(const QString& typed, const QString& cell);

signals:
  // The rows were brought in step with the list (row count and cell texts).
  void Refreshed();

private:
  void SortRows();
  // Adds the rows of positions firstPosition..count-1, each at its sorted place.
  void InsertSorted(int firstPosition, int count);
  [[nodiscard]] const model::TNetObject* CachedRecord(int row) const;

  devices::TDeviceList& FOL;
  model::TFormatSettings FFormat;
  std::vector<int> FRows; // record position of each row, in display order
  int FSortColumn = model::ColumnIndex(model::kDefaultSortColumn);
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
  QTimer FRefreshTimer;
  QIcon FAlive;
  QIcon FSilent;
  QColor FModifiedText = QColor(0xd0, 0x1f, 0x1f);
  // The last record read, so that the cells of one row take one copy; emptied on refresh.
  mutable std::optional<std::pair<int, model::TNetObject>> FCache;
};

} // namespace ostrel::gui
