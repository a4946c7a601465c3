#pragma once

#include "core/explorer/PageTables.h"
#include "core/model/FormatSettings.h"
#include "core/os/EventLogReader.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <array>
#include <string>
#include <vector>

namespace ostrel::gui {

// The records of one event log as a virtual list: rows are made on demand from the records,
// which arrive in batches while the log is read, so a log of any size never builds list items.
class TEventLogModel : public QAbstractTableModel { // NOLINT: no signals of its own, no moc
public:
  explicit TEventLogModel(model::TFormatSettings settings, QObject* parent = nullptr);

  void Clear();
  void Append(os::TLogRecords&& batch);
  [[nodiscard]] const os::TLogRecords& Records() const { return FRecords; }
  [[nodiscard]] const std::vector<explorer::TPageColumn>& Columns() const { return FColumns; }
  // The icon of an event type (five icons, in the order of the types).
  [[nodiscard]] const QIcon& TypeIcon(os::TEventType type) const;
  // Every record as the list shows it, for the export.
  [[nodiscard]] explorer::TPageTable Table() const;

  [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                    int role) const override;

private:
  [[nodiscard]] const std::vector<std::string>& RowTexts(int row) const;

  model::TFormatSettings FSettings;
  std::vector<explorer::TPageColumn> FColumns;
  os::TLogRecords FRecords;
  std::array<QIcon, 5> FIcons;
  // The texts of the row painted last: a row's cells are asked for one after another.
  mutable int FCachedRow = -1;
  mutable std::vector<std::string> FCachedTexts;
};

} // namespace ostrel::gui
