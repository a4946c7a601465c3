#include "core/settings/ValueEncoding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace ostrel::settings {
namespace {

TEST(ValueEncodingTest, Integers) {
  struct TCase {
    const char* Text;
    std::int64_t Expected;
  };
  const TCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"-17", -17},
      {"+5", 5},
      {" 12 ", 12},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-0x10", -16},
      {"0xFFFFFFFFFFFFFFFF", -1},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      // not integers: the default
      {"", 99},
      {"abc", 99},
      {"12abc", 99},
      {"1.5", 99},
      {"0x", 99},
      {"0xG1", 99},
      {"0x1FFFFFFFFFFFFFFFF", 99},
      {"9223372036854775808", 99},
      {"- 5", 99},
      {"$1F", 99},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TextToInteger(c.Text, 99), c.Expected);
  }
  for (const std::int64_t value : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{300},
                                   std::numeric_limits<std::int64_t>::min()}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(TextToInteger(IntegerToText(value), 7), value);
  }
  EXPECT_EQ(IntegerToText(-300), "-300");
}

TEST(ValueEncodingTest, Booleans) {
  EXPECT_EQ(BooleanToText(true), "1");
  EXPECT_EQ(BooleanToText(false), "0");
  struct TCase {
    const char* Text;
    bool Default;
    bool Expected;
  };
  const TCase cases[] = {{"1", false, true},   {"0", true, false},   {"2", false, true},
                         {"-1", false, true},  {"0x0", true, false}, {"true", false, false},
                         {"true", true, true}, {"", true, true},     {"yes", false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TextToBoolean(c.Text, c.Default), c.Expected);
  }
}

TEST(ValueEncodingTest, Floats) {
  struct TCase {
    double Value;
    const char* Text;
  };
  const TCase cases[] = {
      {1.5, "1.5"}, {-0.25, "-0.25"}, {100.0, "100"}, {0.1, "0.1"}, {1e20, "1e+20"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FloatToText(c.Value), c.Text);
    EXPECT_EQ(TextToFloat(c.Text, 9), c.Value);
  }
  for (const double value : {1.0 / 3.0, 123456.789, -2.5e-300}) {
    EXPECT_EQ(TextToFloat(FloatToText(value), 0), value) << "shortest form reads back exactly";
  }
  EXPECT_EQ(TextToFloat("1E20", 0), 1e20);
  EXPECT_EQ(TextToFloat("+2", 0), 2);
  for (const char* bad : {"", "1,5", "abc", "1.5x", "."}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(TextToFloat(bad, 9.5), 9.5);
  }
}

TEST(ValueEncodingTest, DateTimes) {
  struct TCase {
    double Value;
    const char* Text;
  };
  const TCase cases[] = {
      {0.0, "1899-12-30 00:00:00"},       {43667.5109837963, "2019-07-21 12:15:49"},
      {1.25, "1899-12-31 06:00:00"},      {-1.25, "1899-12-29 06:00:00"},
      {2.0, "1900-01-01 00:00:00"},       {59.0, "1900-02-27 00:00:00"},
      {61.0, "1900-03-01 00:00:00"},      {36585.0, "2000-02-29 00:00:00"},
      {-693593.0, "0001-01-01 00:00:00"}, {2958465.99998843, "9999-12-31 23:59:59"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(DateTimeToText(c.Value), c.Text);
    const auto parsed = ParseDateTime(c.Text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_NEAR(*parsed, c.Value, 1e-8);
    EXPECT_EQ(DateTimeToText(*parsed), c.Text) << "round trip";
  }
  EXPECT_EQ(DateTimeToText(43667.51098379 + 0.4 / 86400.0), "2019-07-21 12:15:49")
      << "milliseconds are dropped";
  EXPECT_EQ(DateTimeToText(std::nan("")), "");
  EXPECT_EQ(DateTimeToText(3e6), "");
}

TEST(ValueEncodingTest, DateTimesThatDoNotParseGiveTheDefault) {
  for (const char* bad :
       {"", "2019-07-21", "2019-07-21 12:15", "21.07.2019 12:15:49", "2019-7-21 12:15:49",
        "2019-02-29 00:00:00", "2019-13-01 00:00:00", "2019-00-10 00:00:00", "2019-04-31 00:00:00",
        "2019-07-21 24:00:00", "2019-07-21 12:60:00", "2019-07-21 12:15:60", "0000-01-01 00:00:00",
        "2019-07-21T12:15:49", "2019-07-21 12:15:4x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(TextToDateTime(bad, 7.5), 7.5);
  }
  EXPECT_NEAR(TextToDateTime(" 2019-07-21 12:15:49 ", 0), 43667.5109837963, 1e-8);
}

} // namespace
} // namespace ostrel::settings
