#include "core/model/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace ostrel::model {
namespace {

TEST(TextHelpersTest, SplitsCommaText) {
  struct TCase {
    std::string Text;
    std::vector<std::string> Items;
  };
  const TCase cases[] = {
      {"", {}},
      {"   ", {}},
      {"a", {"a"}},
      {"10.0.0.1, 10.0.0.2", {"10.0.0.1", "10.0.0.2"}},
      {"  a ,b  ", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"x, y\",z", {"x, y", "z"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open", {"open"}},
      {"a\tb", {"a", "b"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Text));
    EXPECT_EQ(SplitCommaText(c.Text), c.Items);
  }
}

TEST(TextHelpersTest, GetsListItems) {
  struct TCase {
    std::string List;
    std::string Prefix;
    std::string Item;
  };
  const TCase cases[] = {
      {"10.0.0.1,10.0.0.2", "", "10.0.0.1"},
      {"10.0.0.1, 192.168.1.5", "192.", "192.168.1.5"},
      {"10.0.0.1,192.168.1.5", "172.", ""},
      {"", "", ""},
      {"", "x", ""},
      {",b", "", ""},
      {"Alpha,alpha2", "al", "alpha2"},
      {"00-11-22-33-44-55", "", "00-11-22-33-44-55"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.List + " / " + c.Prefix);
    EXPECT_EQ(GetListItem(c.List, c.Prefix), c.Item);
  }
}

TEST(TextHelpersTest, ReplacesWithoutRescanning) {
  struct TCase {
    std::string Text, Find, Replace, Result;
  };
  const TCase cases[] = {
      {"aaa", "a", "aa", "aaaaaa"}, {"aaaa", "aa", "a", "aa"}, {"Abc abc", "abc", "x", "Abc x"},
      {"abc", "", "x", "abc"},      {"", "a", "b", ""},        {"A,B,A,C,A", ",A", "", "A,B,C"},
      {"xyz", "xyz", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text + " / " + c.Find + " / " + c.Replace);
    EXPECT_EQ(ReplaceString(c.Text, c.Find, c.Replace), c.Result);
  }
}

TEST(TextHelpersTest, CollapsesRunsOfBlanks) {
  EXPECT_EQ(CollapseSpaces("Intel  Core   i7 "), "Intel Core i7 ");
  EXPECT_EQ(CollapseSpaces("   "), " ");
  EXPECT_EQ(CollapseSpaces("a\t\tb"), "a\t\tb");
  EXPECT_EQ(CollapseSpaces(""), "");
}

TEST(TextHelpersTest, FormatsByteSizesIn1024Units) {
  const TFormatSettings fixed = FixedFormatSettings();
  TFormatSettings comma = fixed;
  comma.DecimalSeparator = ",";
  struct TCase {
    double Bytes;
    std::string Text;
  };
  const TCase cases[] = {
      {0, "0.00 B"},           {1023, "1023.00 B"},     {1023.4, "1023.40 B"},
      {1023.6, "1.00 KB"},     {1023.5, "1.00 KB"},     {1022.5, "1022.50 B"},
      {1024, "1.00 KB"},       {1536, "1.50 KB"},       {1572864, "1.50 MB"},
      {1048575, "1024.00 KB"}, {1073741824, "1.00 GB"}, {5.5 * 1073741824.0 * 1024.0, "5632.00 GB"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes);
    EXPECT_EQ(FormatByteSize(c.Bytes, fixed), c.Text);
  }
  EXPECT_EQ(FormatByteSize(1572864, comma), "1,50 MB");
}

TEST(TextHelpersTest, FormatsUptimes) {
  struct TCase {
    bool NoMs;
    bool Short;
    std::int64_t Ms;
    std::string Text;
  };
  const TCase cases[] = {
      {false, false, 0, "000 00:00:00.000"},
      {true, true, 0, "00:00:00"},
      {true, true, 3723000, "01:02:03"},
      {false, true, 3723456, "01:02:03.456"},
      {true, false, 3723999, "000 01:02:03"},
      {true, true, 86400000, "001 00:00:00"},
      {false, true, 90061001, "001 01:01:01.001"},
      {true, true, 1234LL * 86400000 + 59000, "1234 00:00:59"},
      {false, false, -90061001, "-001 01:01:01.001"},
      {true, true, std::numeric_limits<std::int64_t>::min(), "-106751991167 07:12:55"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Ms);
    EXPECT_EQ(FormatUptimeMs(c.NoMs, c.Short, c.Ms), c.Text);
  }
  EXPECT_EQ(FormatUptime(true, 59), "00:00:59");
  EXPECT_EQ(FormatUptime(false, 59), "000 00:00:59");
  EXPECT_EQ(FormatUptime(true, 100 * 86400 + 3600), "100 01:00:00");
}

TEST(TextHelpersTest, FormatsDatesWithTheGivenConventions) {
  const TFormatSettings fixed = FixedFormatSettings();
  TFormatSettings us = fixed;
  us.ShortDateFormat = "%m/%d/%Y";
  us.LongTimeFormat = "%r";
  TFormatSettings german = fixed;
  german.ShortDateFormat = "%d.%m.%Y";
  german.LongTimeFormat = "%T";
  const TDateTime value = TDateTime::FromParts({1982, 2, 18, 15, 4, 5, 0}); // a Thursday afternoon
  EXPECT_EQ(DateTimeToStr(value, fixed), "1982-02-18 15:04:05");
  EXPECT_EQ(DateTimeToStr(value, us), "02/18/1982 03:04:05 PM");
  EXPECT_EQ(DateTimeToStr(value, german), "18.02.1982 15:04:05");
  EXPECT_EQ(FormatDateTimeText("%a %A %b %B %e %y %C %I%p %D %F %R %% %Ey %Q", value, fixed),
            "Thu Thursday Feb February 18 82 19 03PM 02/18/82 1982-02-18 15:04 % 82 %Q");
  EXPECT_EQ(FormatDateTimeText("%a %l%p", TDateTime{0.0}, fixed), "Sat 12AM");
  EXPECT_EQ(FormatDateTimeText("trailing %", TDateTime{0.0}, fixed), "trailing %");
}

TEST(TextHelpersTest, DefaultsApplyAtOrBelowTheThreshold) {
  const TFormatSettings fixed = FixedFormatSettings();
  EXPECT_EQ(DateToStrDef("-", TDateTime{0.0}, fixed), "-");
  EXPECT_EQ(DateToStrDef("-", TDateTime{-5.0}, fixed), "-");
  EXPECT_EQ(DateToStrDef("", TDateTime{30000.75}, fixed), "1982-02-18");
  EXPECT_EQ(DateTimeToStrDef("", TDateTime{0.0}, 0, fixed), "");
  EXPECT_EQ(DateTimeToStrDef("", TDateTime{0.5}, 0, fixed), "1899-12-30 12:00:00");
  EXPECT_EQ(DateTimeToStrDef("n/a", TDateTime{30000.0}, 30000, fixed), "n/a");
  EXPECT_EQ(DateTimeToStrDef("n/a", TDateTime{30000.5}, 30000, fixed), "1982-02-18 12:00:00");
}

} // namespace
} // namespace ostrel::model
