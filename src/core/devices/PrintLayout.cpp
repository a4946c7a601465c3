#include "core/devices/PrintLayout.h"

#include "core/settings/SameText.h"

#include <algorithm>

namespace ostrel::devices {

namespace {

constexpr std::string_view kModelCaption = "Model";

} // namespace

std::string BuildPrintColumns(const std::vector<TPrintColumnItem>& items) {
  std::string columns;
  for (const auto& [caption, printed] : items) {
    if (!columns.empty())
      columns += ',';
    columns += caption;
    columns += printed ? "=1" : "=0";
  }
  return columns;
}

std::vector<TPrintColumnItem> ParsePrintColumns(std::string_view columns) {
  std::vector<TPrintColumnItem> items;
  while (!columns.empty()) {
    const std::size_t comma = columns.find(',');
    const std::string_view item = columns.substr(0, comma);
    const std::size_t equals = item.find('=');
    if (!item.empty())
      items.emplace_back(std::string(item.substr(0, equals)),
                         equals != std::string_view::npos && item.substr(equals + 1) == "1");
    if (comma == std::string_view::npos)
      break;
    columns.remove_prefix(comma + 1);
  }
  return items;
}

bool IsColumnPrinted(std::string_view columns, std::string_view caption) {
  const std::string wanted = std::string(caption) + "=1";
  while (true) {
    const std::size_t comma = columns.find(',');
    if (settings::SameText(columns.substr(0, comma), wanted))
      return true;
    if (comma == std::string_view::npos)
      return false;
    columns.remove_prefix(comma + 1);
  }
}

TReportTable BuildReportTable(const model::TPrintOptions& options,
                              const std::vector<TGridColumn>& gridColumns,
                              const std::vector<model::TNetObject>& devices,
                              const model::TFormatSettings& settings) {
  TReportTable table;
  table.Title = options.Title;
  std::vector<model::TDeviceColumn> printed;
  int left = 0;
  for (const auto& column : gridColumns) {
    if (column.Column == model::TDeviceColumn::Alive ||
        !IsColumnPrinted(options.Columns, column.Caption))
      continue;
    table.Columns.push_back({column.Caption, left, column.Width});
    printed.push_back(column.Column);
    left += column.Width;
  }
  table.Rows.reserve(devices.size());
  for (const auto& device : devices) {
    std::vector<std::string> row;
    row.reserve(printed.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
      std::string text = model::CellText(device, printed[i], settings);
      if (options.MimicModel && text.empty() &&
          settings::SameText(table.Columns[i].Caption, kModelCaption))
        text = model::CellText(device, model::TDeviceColumn::Description, settings);
      row.push_back(std::move(text));
    }
    table.Rows.push_back(std::move(row));
  }
  return table;
}

std::vector<TGridColumn> DefaultGridColumns() {
  std::vector<TGridColumn> columns;
  for (int index = 1; index < model::kDeviceColumnCount; ++index) {
    const auto column = *model::DeviceColumnFromIndex(index);
    const auto& info = model::GetColumnInfo(column);
    columns.push_back({column, std::string(info.Caption), info.Width > 0 ? info.Width : 100});
  }
  return columns;
}

model::TPrintOptions DefaultPrintOptions(std::string title) {
  std::vector<TPrintColumnItem> items;
  for (int index = 1; index < model::kDeviceColumnCount; ++index) {
    const auto& info = model::GetColumnInfo(*model::DeviceColumnFromIndex(index));
    items.emplace_back(std::string(info.Caption), info.Visible);
  }
  model::TPrintOptions options;
  options.Title = std::move(title);
  options.Columns = BuildPrintColumns(items);
  options.Orientation = model::TPrintOrientation::Landscape;
  return options;
}

std::vector<TReportPage> PaginateReport(const TReportMetrics& metrics, int rowCount) {
  std::vector<TReportPage> pages;
  TReportPage page;
  page.HeaderTop = metrics.FirstHeaderTop;
  page.FirstRowTop = metrics.FirstHeaderTop + metrics.HeaderHeight + metrics.FirstRowGap;
  double y = page.FirstRowTop;
  const double limit = metrics.AreaBottom - metrics.FooterReserve;
  for (int row = 0; row < rowCount; ++row) {
    if (limit < y + metrics.RowHeight && page.RowCount > 0) {
      pages.push_back(page);
      page = {};
      page.HeaderTop = metrics.AreaTop;
      page.FirstRowTop = metrics.AreaTop + metrics.HeaderHeight;
      page.FirstRow = row;
      y = page.FirstRowTop;
    }
    ++page.RowCount;
    y += metrics.RowHeight;
  }
  pages.push_back(page);
  return pages;
}

} // namespace ostrel::devices
