#include "core/text/Windows1252.h"

#include "core/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::text {
namespace {

TEST(Windows1252Test, DecodesEachRangeOfTheCodePage) {
  struct TCase {
    std::string Bytes;
    std::string Utf8;
  };
  const std::vector<TCase> cases = {
      {"", ""},
      {"VMware, Inc.\r\n", "VMware, Inc.\r\n"},
      {"\x80", "\xE2\x82\xAC"}, // euro sign
      {"\x8A", "\xC5\xA0"},     // S with caron
      {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
      {"\x9F", "\xC5\xB8"},                                                 // Y with diaeresis
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // unassigned: C1
      {"\xA0", "\xC2\xA0"},
      {"Hausger\xE4te", "Hausger\xC3\xA4te"},
      {"\xFF", "\xC3\xBF"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Bytes);
    EXPECT_EQ(Windows1252ToUtf8(testCase.Bytes), testCase.Utf8);
  }
}

TEST(Windows1252Test, EveryByteSurvivesARoundTrip) {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte)
    bytes.push_back(static_cast<char>(byte));
  const std::string utf8 = Windows1252ToUtf8(bytes);
  EXPECT_TRUE(IsValidUtf8(utf8));
  const auto back = Utf8ToWindows1252(utf8);
  EXPECT_TRUE(back.IsLossless());
  EXPECT_EQ(back.Text, bytes);
}

TEST(Windows1252Test, ReportsWhatDoesNotFit) {
  struct TCase {
    std::string Name;
    std::string Utf8;
    char Replacement;
    std::string Bytes;
    std::vector<char32_t> Unmappable;
  };
  const std::vector<TCase> cases = {
      {"fits", "caf\xC3\xA9 \xE2\x82\xAC", '?', "caf\xE9 \x80", {}},
      {"CJK",
       "A\xE4\xB8\xAD"
       "B",
       '?',
       "A?B",
       {U'\u4E2D'}},
      {"Latin Extended-A outside the page", "\xC4\x80\xC5\x81", '?', "??", {U'\u0100', U'\u0141'}},
      {"own replacement", "\xF0\x9F\x98\x80", '_', "_", {U'\U0001F600'}},
      {"malformed bytes", "a\xFF\xC3", '?', "a??", {U'\uFFFD', U'\uFFFD'}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    const auto result = Utf8ToWindows1252(testCase.Utf8, testCase.Replacement);
    EXPECT_EQ(result.Text, testCase.Bytes);
    EXPECT_EQ(result.Unmappable, testCase.Unmappable);
    EXPECT_EQ(result.IsLossless(), testCase.Unmappable.empty());
  }
}

} // namespace
} // namespace ostrel::text
