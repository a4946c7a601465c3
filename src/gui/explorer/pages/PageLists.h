#pragma once

#include "core/explorer/PageTables.h"

#include <QString>

#include <vector>

class QTreeWidget;
class QWidget;

namespace ostrel::gui {

// A read-only report list with whole-row selection, as every explorer page shows its rows.
[[nodiscard]] QTreeWidget* MakeReportList(QWidget* parent, const QString& objectName);
// Sets the list's columns: captions, widths and alignment.
void SetListColumns(QTreeWidget& list, const std::vector<explorer::TPageColumn>& columns);
// Appends one item per row of the table, in order.
void AddListRows(QTreeWidget& list, const explorer::TPageTable& table);

} // namespace ostrel::gui
