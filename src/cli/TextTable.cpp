#include "cli/TextTable.h"

#include "cli/PlainText.h"

#include <algorithm>
#include <ostream>

namespace ostrel::cli {

namespace {

// Characters a terminal shows: UTF-8 continuation bytes take no column of their own.
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

void PrintTextTable(std::ostream& out, const std::vector<TTextColumn>& columns,
                    const std::vector<std::vector<std::string>>& rows, bool header) {
  const std::size_t count = columns.size();
  std::vector<std::vector<std::string>> lines;
  lines.reserve(rows.size() + 1);
  std::vector<std::string> captions;
  for (const auto& column : columns)
    captions.push_back(header ? PrintableText(column.Caption, true) : std::string());
  lines.push_back(std::move(captions));
  for (const auto& row : rows) {
    std::vector<std::string> cells(count);
    for (std::size_t i = 0; i < count && i < row.size(); ++i)
      cells[i] = PrintableText(row[i], true);
    lines.push_back(std::move(cells));
  }
  std::vector<std::size_t> widths(count, 0);
  for (const auto& cells : lines)
    for (std::size_t i = 0; i < count; ++i)
      widths[i] = std::max(widths[i], Columns(cells[i]));
  for (std::size_t line = header ? 0 : 1; line < lines.size(); ++line) {
    const auto& cells = lines[line];
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string fill(widths[i] - Columns(cells[i]), ' ');
      text += i == 0 ? "" : "  ";
      text += columns[i].RightAligned ? fill + cells[i] : cells[i] + fill;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    out << text << '\n';
  }
}

} // namespace ostrel::cli
