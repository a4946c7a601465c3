#include "cli/ExploreTable.h"

#include "cli/PlainText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

namespace ostrel::cli {

namespace {

// Characters a terminal shows: UTF-8 continuation bytes take no column of their own.
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void PrintText(std::ostream& out, const explorer::TPageTable& table) {
  const std::size_t count = table.Columns.size();
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> header;
  for (const auto& column : table.Columns)
    header.push_back(PrintableText(column.Caption, true));
  lines.push_back(std::move(header));
  for (const auto& row : table.Rows) {
    std::vector<std::string> cells(count);
    for (std::size_t i = 0; i < count && i < row.size(); ++i)
      cells[i] = PrintableText(row[i], true);
    lines.push_back(std::move(cells));
  }
  std::vector<std::size_t> widths(count, 0);
  for (const auto& cells : lines)
    for (std::size_t i = 0; i < count; ++i)
      widths[i] = std::max(widths[i], Columns(cells[i]));
  for (const auto& cells : lines) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string fill(widths[i] - Columns(cells[i]), ' ');
      text += i == 0 ? "" : "  ";
      text += table.Columns[i].RightAligned ? fill + cells[i] : cells[i] + fill;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << '\n';
  }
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
    out << explorer::ExportText(table);
    break;
  case TPageFormat::Json:
    PrintJson(out, table);
    break;
  }
}

} // namespace ostrel::cli
