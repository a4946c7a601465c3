#include "cli/TextTable.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel::cli {
namespace {

std::string Printed(const std::vector<TTextColumn>& columns,
                    const std::vector<std::vector<std::string>>& rows, bool header = true) {
  std::ostringstream out;
  PrintTextTable(out, columns, rows, header);
  return out.str();
}

TEST(TextTableTest, AlignsByCharactersAndRightAlignsNumbers) {
  EXPECT_EQ(Printed({{"Name"}, {"Size", true}, {"Note"}},
                    {{"K\xC3\xB6ln", "7", "x"}, {"ab", "1234", ""}, {"short"}}),
            "Name   Size  Note\n"
            "K\xC3\xB6ln      7  x\n"
            "ab     1234\n"
            "short\n");
  EXPECT_EQ(Printed({{"Name"}, {"Value"}}, {{"a", "1"}, {"long", "2"}}, false), "a     1\n"
                                                                                "long  2\n");
}

// A cell from a peer can neither act on the terminal (escape sequences, C1 controls, bytes that
// are no UTF-8) nor start a line of its own that looks like another row.
TEST(TextTableTest, ControlCharactersInCellsAndCaptionsAreNeutralised) {
  struct TCase {
    std::string Cell;
    std::string Shown;
  };
  const TCase cases[] = {
      {"\x1B[2Jcleared", "?[2Jcleared"},
      {"title\x1B]0;x\x07", "title?]0;x?"},
      {"csi\xC2\x9B"
       "31m",
       "csi?31m"},
      {"raw\x9B"
       "31m",
       "raw?31m"},
      {"two\nlines\r\tend", "two lines  end"},
      {"del\x7F", "del?"},
  };
  for (const auto& [cell, shown] : cases) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(Printed({{"A"}, {"B"}}, {{cell, "b"}}, false), shown + "  b\n");
  }
  EXPECT_EQ(Printed({{"Cap\x1B[1m"}}, {}), "Cap?[1m\n");
}

} // namespace
} // namespace ostrel::cli
