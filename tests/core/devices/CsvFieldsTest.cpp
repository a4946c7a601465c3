#include "core/devices/CsvFields.h"

#include <gtest/gtest.h>

namespace ostrel::devices {
namespace {

TEST(CsvFieldsTest, FindFieldIndexIgnoresCaseAndTakesTheFirst) {
  const std::string header = "Timestamp;IPv4;ip address;MAC;IPv4";
  EXPECT_EQ(FindFieldIndex(header, "ipv4", ';'), 1);
  EXPECT_EQ(FindFieldIndex(header, "IP Address", ';'), 2);
  EXPECT_EQ(FindFieldIndex(header, "Ports", ';'), -1);
  EXPECT_EQ(FindFieldIndex("", "IPv4", ';'), -1);
  EXPECT_EQ(FindFieldIndexAny(header, {"MAC Address", "MAC"}, ';'), 3);
  EXPECT_EQ(FindFieldIndexAny(header, {"IPv4", "IP Address"}, ';'), 1);
  EXPECT_EQ(FindFieldIndexAny(header, {"NB", "PS"}, ';'), -1);
}

TEST(CsvFieldsTest, GetFieldCountsTextsBetweenSeparators) {
  struct TCase {
    std::string Line;
    int Index;
    std::string Expected;
  };
  const TCase cases[] = {
      {"a;b;c", 0, "a"},       {"a;b;c", 2, "c"}, {"a;b;c", 3, ""}, {"a;b;c", -1, ""},
      {"a;;c", 1, ""},         {"a;b;", 1, "b"},  {"a;b;", 2, ""},  {"", 0, ""},
      {"\"x;y\";z", 0, "\"x"}, // no quoting here: the journal reads raw fields
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line + " @" + std::to_string(c.Index));
    EXPECT_EQ(GetField(c.Line, c.Index, ';'), c.Expected);
  }
}

TEST(CsvFieldsTest, QuotedFieldsRoundTripAndPlainOnesStayAsTheyAre) {
  const std::vector<std::string> values = {
      "plain", "", "with;semicolon", "say \"hi\"", "two\r\nlines", "\"", ";", "lone\nLF", "tail;"};
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      line += ';';
    line += QuoteField(values[i], ';');
  }
  EXPECT_EQ(QuoteField("plain", ';'), "plain");
  EXPECT_EQ(QuoteField("with;semicolon", ';'), "\"with;semicolon\"");
  EXPECT_EQ(QuoteField("say \"hi\"", ';'), "\"say \"\"hi\"\"\"");

  const auto records = SplitRecords(line + "\r\nnext;line\r\n", ';');
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0], values);
  EXPECT_EQ(records[1], (std::vector<std::string>{"next", "line"}));
}

TEST(CsvFieldsTest, OlderUnquotedFilesReadAsBefore) {
  struct TCase {
    std::string Name;
    std::string Text;
    std::vector<std::vector<std::string>> Expected;
  };
  const TCase cases[] = {
      {"unquoted semicolon shifts", "a;b;c\r\n", {{"a", "b", "c"}}},
      {"quote inside a value", "say \"hi\";x\r\n", {{"say \"hi\"", "x"}}},
      {"leading quote without closing one", "\"abc;x\r\ny\r\n", {{"\"abc", "x"}, {"y"}}},
      {"leading quote closed in the middle", "\"ab\"c;x\r\n", {{"\"ab\"c", "x"}}},
      {"empty line in the middle", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
      {"two empty lines at the end", "a\r\n\r\n", {{"a"}, {""}}},
      {"LF only and no final break", "a;b\nc", {{"a", "b"}, {"c"}}},
      {"separator at the end", "a;b;\r\nc", {{"a", "b"}, {"c"}}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SplitRecords(c.Text, ';'), c.Expected);
  }
}

} // namespace
} // namespace ostrel::devices
