#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ostrel::cli {

struct TTextColumn {
  std::string Caption;
  bool RightAligned = false;
};

// Prints rows as a table for a terminal, the one way every command does: each caption and cell
// goes through PrintableText on one line (a value from a peer can neither act on the terminal
// nor start a line of its own), columns are as wide as their widest text in characters, two
// blanks apart, and lines lose trailing blanks. Without `header` no line of captions is printed.
// A row shorter than the columns gets empty cells.
void PrintTextTable(std::ostream& out, const std::vector<TTextColumn>& columns,
                    const std::vector<std::vector<std::string>>& rows, bool header = true);

} // namespace ostrel::cli
