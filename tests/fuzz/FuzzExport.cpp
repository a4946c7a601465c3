// The explorer's export of a page whose cells hold whatever a peer sent: every cell reads back
// as it was, and no cell reaches a spreadsheet as a formula.
#include "FuzzSupport.h"
#include "core/devices/CsvFields.h"
#include "core/explorer/PageTables.h"
#include "core/text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  // Cells are separated by 0x1F, rows by 0x1E; three columns.
  explorer::TPageTable table;
  table.Columns = {{"A", 0, false}, {"B", 0, false}, {"C", 0, false}};
  std::vector<std::string> row(1);
  for (const char c : fuzz::AsText(data, size)) {
    if (c == '\x1E') {
      table.Rows.push_back(std::move(row));
      row.assign(1, std::string());
    } else if (c == '\x1F') {
      if (row.size() < 3)
        row.emplace_back();
    } else {
      row.back() += c;
    }
  }
  table.Rows.push_back(std::move(row));
  const std::string text = explorer::ExportText(table);
  const auto records = devices::SplitRecords(text, ';');
  fuzz::Check(records.size() == table.Rows.size() + 1, "one record per row and the header");
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const auto& cells = records[r + 1];
    for (std::size_t c = 0; c < table.Rows[r].size(); ++c) {
      const std::string read = c < cells.size() ? cells[c] : std::string();
      fuzz::Check(!devices::NeedsFormulaGuard(read) || read.front() == '\'',
                  "no cell starts a formula");
      fuzz::Check(devices::UnguardFormula(read) == text::ValidUtf8(table.Rows[r][c]),
                  "every cell reads back");
    }
  }
  return 0;
}
