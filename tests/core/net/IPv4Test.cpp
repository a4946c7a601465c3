#include "core/net/IPv4.h"
#include "core/net/IntegerText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace ostrel::net {
namespace {

TEST(IntegerTextTest, ReadsThePlatformIntegerSyntax) {
  struct TCase {
    std::string Text;
    std::optional<std::int64_t> Expected;
  };
  const TCase cases[] = {
      {"0", 0},
      {"255", 255},
      {"  42", 42},
      {"+7", 7},
      {"-1", -1},
      {"$FF", 255},
      {"$ff", 255},
      {"0x1A", 26},
      {"0X1a", 26},
      {"-$10", -16},
      {"  0x10", 16},
      {"007", 7},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"$10000000000000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"12 ", std::nullopt},
      {"1a", std::nullopt},
      {"x1A", std::nullopt},
      {"- 1", std::nullopt},
      {"\t1", std::nullopt},
      {"1.5", std::nullopt},
      {"0x-1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TryStrToInt(c.Text), c.Expected);
  }
}

TEST(IPv4Test, StrToIPv4ReadsFourPartsAndZeroesBadOnes) {
  struct TCase {
    std::string Text;
    std::string Expected;
  };
  const TCase cases[] = {
      {"192.168.1.10", "192.168.1.10"},
      {"0.0.0.0", "0.0.0.0"},
      {"255.255.255.255", "255.255.255.255"},
      {"1.2.3.4.", "1.2.3.4"},
      {"1.2.3.4.9", "1.2.3.4"},
      {"1.2.3.", "1.2.3.0"},
      {"256.1.1.1", "0.1.1.1"},
      {"-1.2.3.4", "0.2.3.4"},
      {"  10.1.2.3", "10.1.2.3"},
      {"10. 1.  2.3", "10.1.2.3"},
      {"10.1.2.3 ", "10.1.2.0"},
      {"a.b.c.d", "0.0.0.0"},
      {"10.x.1.1", "10.0.1.1"},
      {"...", "0.0.0.0"},
      {"$C0.0xA8.$1.0x0a", "192.168.1.10"},
      {"+1.2.3.4", "1.2.3.4"},
      {"010.001.000.099", "10.1.0.99"},
      {"99999999999999999999.1.1.1", "0.1.1.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(IPv4ToStr(StrToIPv4(c.Text)), c.Expected);
  }
}

TEST(IPv4Test, StrToIPv4RaisesOnlyForAMissingPart) {
  for (const std::string text : {"1.2.3", "", "1", "1.2", "abc", "1,2,3,4"}) {
    SCOPED_TRACE(text);
    try {
      (void)StrToIPv4(text);
      ADD_FAILURE() << "no exception";
    } catch (const EIPv4Error& error) {
      EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid IPv4 address");
    }
  }
}

TEST(IPv4Test, StrToIPv4RaisesExactlyWhenFewerThanThreeDotsOnArbitraryText) {
  const std::string alphabet = "0123456789.$xX- +aF";
  std::mt19937 random(20261212U); // fixed seed: the same texts on every run
  std::uniform_int_distribution<std::size_t> length(0, 24);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 20000; ++i) {
    std::string text(length(random), ' ');
    for (char& c : text) {
      c = alphabet[pick(random)];
    }
    SCOPED_TRACE(text);
    const bool enoughParts = std::count(text.begin(), text.end(), '.') >= 3;
    try {
      (void)StrToIPv4(text);
      ASSERT_TRUE(enoughParts);
    } catch (const EIPv4Error&) {
      ASSERT_FALSE(enoughParts);
    }
  }
}

TEST(IPv4Test, ErrorsDeriveFromTheVariantAndProgramRoots) {
  EXPECT_THROW((void)StrToIPv4("1.2.3"), EVariantError);
  EXPECT_THROW((void)StrToIPv4("1.2.3"), EOstrelError);
}

TEST(IPv4Test, TextFormsAndUrls) {
  const TIPv4 address = TIPv4::FromOctets(192, 168, 1, 10);
  EXPECT_EQ(address.Value, 3232235786U);
  EXPECT_EQ(IPv4ToStr(address), "192.168.1.10");
  EXPECT_EQ(IPv4ToStrOutwritten(address), "192.168.001.010");
  EXPECT_EQ(IPv4ToStrOutwritten(TIPv4{}), "000.000.000.000");
  EXPECT_EQ(IPv4ToStr(TIPv4{kMaxIPv4}), "255.255.255.255");

  struct TCase {
    std::string Scheme;
    std::uint16_t Port;
    std::string Expected;
  };
  const TCase cases[] = {
      {"http", 80, "http://192.168.1.10/"},          {"http", 8080, "http://192.168.1.10:8080/"},
      {"https", 80, "https://192.168.1.10:80/"},     {"https", 443, "https://192.168.1.10:443/"},
      {"HTTP", 80, "HTTP://192.168.1.10:80/"},       {"ftp", 0, "ftp://192.168.1.10:0/"},
      {"http", 65535, "http://192.168.1.10:65535/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Scheme + " " + std::to_string(c.Port));
    EXPECT_EQ(IPv4ToURL(address, c.Scheme, c.Port), c.Expected);
  }
}

TEST(IPv4Test, IsIPv4IsFalseForMissingPartsAndForTheZeroAddress) {
  struct TCase {
    std::string Text;
    bool Expected;
  };
  const TCase cases[] = {
      {"192.168.1.1", true}, {"1.x.y.z", true},    {"0.0.0.1", true}, {"0.0.0.0", false},
      {"x.y.z.w", false},    {"256.0.0.0", false}, {"1.2.3", false},  {"", false},
      {"-0.0.0.0", false},   {"1.2.3.4.5", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(IsIPv4(c.Text), c.Expected);
  }
}

TEST(IPv4Test, CompareIsUnsignedOnTheValue) {
  struct TCase {
    TIPv4 Left;
    TIPv4 Right;
    int Expected;
  };
  const TCase cases[] = {
      {TIPv4::FromOctets(128, 0, 0, 0), TIPv4::FromOctets(1, 0, 0, 0), 1},
      {TIPv4::FromOctets(1, 0, 0, 0), TIPv4::FromOctets(128, 0, 0, 0), -1},
      {TIPv4::FromOctets(10, 0, 0, 1), TIPv4::FromOctets(10, 0, 0, 1), 0},
      {TIPv4::FromOctets(10, 0, 1, 0), TIPv4::FromOctets(10, 0, 0, 255), 1},
      {TIPv4{kMaxIPv4}, TIPv4{}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(IPv4ToStr(c.Left) + " vs " + IPv4ToStr(c.Right));
    EXPECT_EQ(CompareIPv4(c.Left, c.Right), c.Expected);
    EXPECT_EQ(CompareIPv4(c.Right, c.Left), -c.Expected);
    EXPECT_EQ(SameIPv4(c.Left, c.Right), c.Expected == 0);
  }
}

TEST(IPv4Test, HostToNetSwapsAndSwapsBack) {
  const std::uint32_t value = TIPv4::FromOctets(192, 168, 1, 10).Value;
  EXPECT_EQ(HostToNetIPv4(value), 0x0A01A8C0U);
  EXPECT_EQ(HostToNetIPv4(HostToNetIPv4(value)), value);
}

} // namespace
} // namespace ostrel::net
