#include "cli/ExploreTable.h"

#include "cli/TextTable.h"
#include "core/text/ControlText.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace ostrel::cli {

namespace {

void PrintText(std::ostream& out, const explorer::TPageTable& table) {
  std::vector<TTextColumn> columns;
  for (const auto& column : table.Columns)
    columns.push_back({column.Caption, column.RightAligned});
  PrintTextTable(out, columns, table.Rows);
}

// The export text for a terminal or a pipe: values from the peer keep their line breaks
// (quoted) but no other control character.
void PrintCsv(std::ostream& out, explorer::TPageTable table) {
  for (auto& column : table.Columns)
    column.Caption = text::NeutraliseControlChars(column.Caption);
  for (auto& row : table.Rows)
    for (auto& cell : row)
      cell = text::NeutraliseControlChars(cell);
  out << explorer::ExportText(table);
}

void PrintJson(std::ostream& out, const explorer::TPageTable& table) {
  auto rows = nlohmann::ordered_json::array();
  for (const auto& row : table.Rows) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < table.Columns.size(); ++i)
      object[table.Columns[i].Caption] = i < row.size() ? row[i] : std::string();
    rows.push_back(std::move(object));
  }
  out << rows.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

} // namespace

std::optional<TPageFormat> PageFormatFromText(std::string_view text) {
  if (text == "table")
    return TPageFormat::Table;
  if (text == "csv")
    return TPageFormat::Csv;
  if (text == "json")
    return TPageFormat::Json;
  return std::nullopt;
}

void PrintPageTable(std::ostream& out, const explorer::TPageTable& table, TPageFormat format) {
  switch (format) {
  case TPageFormat::Table:
    PrintText(out, table);
    break;
  case TPageFormat::Csv:
    PrintCsv(out, table);
    break;
  case TPageFormat::Json:
    PrintJson(out, table);
    break;
  }
}

} // namespace ostrel::cli
