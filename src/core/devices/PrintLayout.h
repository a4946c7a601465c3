#pragma once

#include "core/model/DeviceColumn.h"
#include "core/model/FormatSettings.h"
#include "core/model/NetObject.h"
#include "core/model/PrintOptions.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::devices {

// One item of TPrintOptions::Columns: a column caption and whether it is printed.
using TPrintColumnItem = std::pair<std::string, bool>;

// "Caption=1,Caption=0,...": the Columns text of the print options.
[[nodiscard]] std::string BuildPrintColumns(const std::vector<TPrintColumnItem>& items);
// The items of a Columns text in their order; an item without "=" counts as not printed.
[[nodiscard]] std::vector<TPrintColumnItem> ParsePrintColumns(std::string_view columns);
// True when the Columns text has an item exactly equal to caption + "=1" (any letter case).
[[nodiscard]] bool IsColumnPrinted(std::string_view columns, std::string_view caption);

// A column of the grid as shown: its vocabulary column, caption and width in pixels.
struct TGridColumn {
  model::TDeviceColumn Column = model::TDeviceColumn::Alive;
  std::string Caption;
  int Width = 0;
};

struct TReportColumn {
  std::string Caption;
  int Left = 0; // offset from the page area's left edge, in grid pixels
  int Width = 0;
};

// What a printed device list holds: the printed columns with their positions and one row of
// cell texts per device, in the order given.
struct TReportTable {
  std::string Title;
  std::vector<TReportColumn> Columns;
  std::vector<std::vector<std::string>> Rows;
};

// Lays out the report: gridColumns in display order (column 0, the liveness image, is never
// printed), devices in the grid's row order. With MimicModel an empty "Model" cell shows the
// device's description.
[[nodiscard]] TReportTable BuildReportTable(const model::TPrintOptions& options,
                                            const std::vector<TGridColumn>& gridColumns,
                                            const std::vector<model::TNetObject>& devices,
                                            const model::TFormatSettings& settings);

// The grid's default columns (all 24 after column 0, in their default order and widths) with
// their default visibility, for callers without a grid such as the command line.
[[nodiscard]] std::vector<TGridColumn> DefaultGridColumns();
[[nodiscard]] model::TPrintOptions DefaultPrintOptions(std::string title);

// Page breaks of the report, in the report's units. The first page's header is at firstHeaderTop,
// the header of every later page at the area's top; rows follow the header on each page.
struct TReportMetrics {
  double AreaTop = 0;
  double AreaBottom = 0;
  double FirstHeaderTop = 50;
  double HeaderHeight = 0;
  double RowHeight = 1;
  double FooterReserve = 0;
  double FirstRowGap = 0; // extra gap between the first page's header and its first row
};

struct TReportPage {
  double HeaderTop = 0;
  double FirstRowTop = 0;
  int FirstRow = 0;
  int RowCount = 0;
};

// At least one page, also for an empty list. Every page takes at least one row, so a row higher
// than a page cannot make the paging run forever.
[[nodiscard]] std::vector<TReportPage> PaginateReport(const TReportMetrics& metrics, int rowCount);

} // namespace ostrel::devices
