#include "core/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::text {
namespace {

TEST(Utf8Test, IsValidUtf8AcceptsShortestFormsOnly) {
  struct TCase {
    std::string Name;
    std::string Text;
    bool Valid;
  };
  const std::vector<TCase> cases = {
      {"empty", "", true},
      {"ascii", "VMware, Inc.", true},
      {"two bytes", "Hausger\xC3\xA4te", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"largest scalar", "\xF4\x8F\xBF\xBF", true},
      {"NUL is a character", std::string("a\0b", 3), true},
      {"lone continuation", "\x80", false},
      {"Windows-1252 byte", "caf\xE9", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"truncated at end", "ok\xE2\x82", false},
      {"continuation missing", "\xE2\x28\xA1", false},
      {"invalid lead", "\xFF", false},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    EXPECT_EQ(IsValidUtf8(testCase.Text), testCase.Valid);
  }
}

TEST(Utf8Test, NextUtf8CharResynchronisesAfterMalformedBytes) {
  const std::string text = "\xE2\x82"
                           "A\xC3\xA9";
  std::size_t position = 0;
  EXPECT_EQ(NextUtf8Char(text, position), std::nullopt);
  EXPECT_EQ(position, 1U);
  EXPECT_EQ(NextUtf8Char(text, position), std::nullopt);
  EXPECT_EQ(position, 2U);
  EXPECT_EQ(NextUtf8Char(text, position), U'A');
  EXPECT_EQ(NextUtf8Char(text, position), U'\u00E9');
  EXPECT_EQ(position, text.size());
}

TEST(Utf8Test, AppendUtf8RoundTripsEveryLength) {
  for (const char32_t character : {U'\u0000', U'A', U'\u00E9', U'\u07FF', U'\u0800', U'\u20AC',
                                   U'\uFFFD', U'\U00010000', U'\U0001F600', U'\U0010FFFF'}) {
    SCOPED_TRACE(static_cast<unsigned>(character));
    std::string encoded;
    AppendUtf8(encoded, character);
    ASSERT_TRUE(IsValidUtf8(encoded));
    std::size_t position = 0;
    EXPECT_EQ(NextUtf8Char(encoded, position), character);
    EXPECT_EQ(position, encoded.size());
  }
}

} // namespace
} // namespace ostrel::text
