#include "core/net/IPv6.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace ostrel::net {
namespace {

// Groups in written order, A first.
TIPv6 Make(std::array<std::uint16_t, 8> written) {
  TIPv6 result;
  for (std::size_t i = 0; i < 8; ++i) {
    result.Groups[7 - i] = written[i];
  }
  return result;
}

TEST(IPv6Test, StrToIPv6ReadsFullCompressedAndMappedForms) {
  struct TCase {
    std::string Text;
    std::string Expected; // IPv6ToStr
  };
  const TCase cases[] = {
      {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
      {"fe80:0:0:0:1:0:0:1", "FE80:0:0:0:1:0:0:1"},
      {"FFFF:ffff:Ab:0:0000:00001:0:0", "FFFF:FFFF:AB:0:0:1:0:0"},
      {"1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7:8"},
      {"1:2:3:4:5:6:7:8:zz", "1:2:3:4:5:6:7:8"},
      {"::", "0:0:0:0:0:0:0:0"},
      {"::1", "0:0:0:0:0:0:0:1"},
      {"1::", "1:0:0:0:0:0:0:0"},
      {"fe80::1", "FE80:0:0:0:0:0:0:1"},
      {"fe80::1:2", "FE80:0:0:0:0:0:1:2"},
      {"1:2::3:4", "1:2:0:0:0:0:3:4"},
      {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"},
      {"::2:3:4:5:6:7:8", "0:2:3:4:5:6:7:8"},
      {"1:2:3::5:6:7:8", "1:2:3:0:5:6:7:8"},
      {"::ffff:192.168.1.2", "0:0:0:0:0:FFFF:C0A8:102"},
      {"::FFFF:10.0.0.1", "0:0:0:0:0:FFFF:A00:1"},
      {"::ffff:10.0.0.1", "0:0:0:0:0:FFFF:A00:1"},
      {"::fFfF:255.255.255.255", "0:0:0:0:0:FFFF:FFFF:FFFF"},
      {"::ffff:10.0.0.1.7", "0:0:0:0:0:FFFF:A00:1"},
      {"::ffff:$A.0.0.1", "0:0:0:0:0:FFFF:A00:1"},
      // Text before the "::" of the mapped form is not examined.
      {"64:ff9b::ffff:1.2.3.4", "0:0:0:0:0:FFFF:102:304"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(IPv6ToStr(StrToIPv6(c.Text)), c.Expected);
  }
}

TEST(IPv6Test, StrToIPv6RejectsMalformedTextNamingIt) {
  const std::string texts[] = {
      "",
      "1:2:3:4:5:6:7",  // seven groups without "::"
      "1:2:3:4:5:6:7:", // empty eighth group
      "1::2::3",        // second "::" makes an empty group
      ":::",
      "::1:",
      ":1::2",
      "1:2:::",
      "1:2:3:4:5:6:7:8::", // eight groups around "::"
      "1:2:3:4::5:6:7:8",
      "::1:2:3:4:5:6:7:8",
      "1:2:3:4:5:6:7:8:9::",
      "12345::", // above FFFF
      "10000:0:0:0:0:0:0:0",
      "0x1:0:0:0:0:0:0:0", // no prefixes
      "+1:0:0:0:0:0:0:0",
      " 1:0:0:0:0:0:0:0", // no blanks
      "g::",
      "1:2:3:4:5:6:1.2.3.4", // dotted part outside the mapped form
      "::fffe:10.0.0.1",
      "::ffff:10.0.0",
      "::ffff:10.0.0.256",
      "::ffff:10.-1.0.1",
      "::ffff:10.a.0.1",
      "::ffff:",
      "::ffff.1.2.3.4", // "ffff" must be followed by ":"
      "::ff.1",
      "fe80::1%eth0",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    try {
      (void)StrToIPv6(text);
      ADD_FAILURE() << "no exception";
    } catch (const EIPv6Error& error) {
      EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid IPv6 address");
    }
  }
}

TEST(IPv6Test, ArbitraryTextEitherRaisesOrGivesAnAddressThatReadsBack) {
  const std::string alphabet = "0123456789abcdefABCDEFxX::::....$ -+g";
  std::mt19937 random(20261212U); // fixed seed: the same texts on every run
  std::uniform_int_distribution<std::size_t> length(0, 48);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  int parsed = 0;
  for (int i = 0; i < 50000; ++i) {
    std::string text(length(random), ' ');
    for (char& c : text) {
      c = alphabet[pick(random)];
    }
    if (i % 3 == 0) {
      text.insert(random() % (text.size() + 1), "::");
    }
    SCOPED_TRACE(text);
    try {
      const TIPv6 address = StrToIPv6(text);
      ++parsed;
      ASSERT_EQ(StrToIPv6(IPv6ToStr(address)), address);
      ASSERT_EQ(StrToIPv6(IPv6ToStrCompressed(address)), address);
    } catch (const EIPv6Error& error) {
      ASSERT_EQ(std::string(error.what()), "'" + text + "' is not a valid IPv6 address");
    }
  }
  EXPECT_GT(parsed, 100); // the alphabet does reach valid texts
}

TEST(IPv6Test, TextForms) {
  struct TCase {
    TIPv6 Address;
    std::string Full;
    std::string Compressed;
    std::string Outwritten;
  };
  const TCase cases[] = {
      {Make({0, 0, 0, 0, 0, 0, 0, 0}), "0:0:0:0:0:0:0:0",
       "::", "0000:0000:0000:0000:0000:0000:0000:0000"},
      {Make({0xFE80, 0, 0, 0, 0, 0, 0, 1}), "FE80:0:0:0:0:0:0:1", "FE80::1",
       "FE80:0000:0000:0000:0000:0000:0000:0001"},
      {Make({0, 0, 0, 0, 0, 0, 0, 1}), "0:0:0:0:0:0:0:1", "::1",
       "0000:0000:0000:0000:0000:0000:0000:0001"},
      {Make({1, 0, 0, 0, 0, 0, 0, 0}), "1:0:0:0:0:0:0:0",
       "1::", "0001:0000:0000:0000:0000:0000:0000:0000"},
      // The first zero run is compressed, even where a later one is longer or it is one group.
      {Make({0xFE80, 0, 0, 0, 1, 0, 0, 1}), "FE80:0:0:0:1:0:0:1", "FE80::1:0:0:1",
       "FE80:0000:0000:0000:0001:0000:0000:0001"},
      {Make({1, 0, 2, 3, 4, 5, 6, 7}), "1:0:2:3:4:5:6:7", "1::2:3:4:5:6:7",
       "0001:0000:0002:0003:0004:0005:0006:0007"},
      {Make({1, 0, 2, 0, 0, 0, 0, 3}), "1:0:2:0:0:0:0:3", "1::2:0:0:0:0:3",
       "0001:0000:0002:0000:0000:0000:0000:0003"},
      {Make({0xABCD, 0xEF, 1, 2, 3, 4, 5, 0xFFFF}), "ABCD:EF:1:2:3:4:5:FFFF",
       "ABCD:EF:1:2:3:4:5:FFFF", "ABCD:00EF:0001:0002:0003:0004:0005:FFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Full);
    EXPECT_EQ(IPv6ToStr(c.Address), c.Full);
    EXPECT_EQ(IPv6ToStrCompressed(c.Address), c.Compressed);
    EXPECT_EQ(IPv6ToStrOutwritten(c.Address), c.Outwritten);
    // Every form the program writes reads back to the same address.
    EXPECT_EQ(StrToIPv6(c.Full), c.Address);
    EXPECT_EQ(StrToIPv6(c.Compressed), c.Address);
    EXPECT_EQ(StrToIPv6(c.Outwritten), c.Address);
  }
}

TEST(IPv6Test, UrlsUseTheFullFormInBrackets) {
  const TIPv6 address = StrToIPv6("fe80::1");
  EXPECT_EQ(IPv6ToURL(address, "http", 80), "http://[FE80:0:0:0:0:0:0:1]/");
  EXPECT_EQ(IPv6ToURL(address, "http", 8080), "http://[FE80:0:0:0:0:0:0:1]:8080/");
  EXPECT_EQ(IPv6ToURL(address, "https", 80), "https://[FE80:0:0:0:0:0:0:1]:80/");
  EXPECT_EQ(IPv6ToURL(address, "Http", 80), "Http://[FE80:0:0:0:0:0:0:1]:80/");
}

TEST(IPv6Test, IsIPv6AndIsZero) {
  struct TCase {
    std::string Text;
    bool Expected;
  };
  const TCase cases[] = {
      {"::1", true},
      {"fe80::1", true},
      {"::", false},
      {"0:0:0:0:0:0:0:0", false},
      {"1:2", false},
      {"", false},
      {"::ffff:0.0.0.0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(IsIPv6(c.Text), c.Expected);
  }
  EXPECT_TRUE(IPv6IsZero(StrToIPv6("::")));
  EXPECT_FALSE(IPv6IsZero(StrToIPv6("::1")));
  // A sum in 16 bits would wrap to zero here.
  EXPECT_FALSE(IPv6IsZero(StrToIPv6("ffff::1")));
}

TEST(IPv6Test, CompareDecidesOnTheFirstWrittenGroupFirst) {
  struct TCase {
    std::string Left;
    std::string Right;
    int Expected;
  };
  const TCase cases[] = {
      {"2::", "1:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 1},
      {"1:2::", "1:1:ffff::", 1},
      {"::1", "::2", -1},
      {"8000::", "7fff::", 1},
      {"fe80::1", "FE80:0:0:0:0:0:0:1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Left + " vs " + c.Right);
    const TIPv6 left = StrToIPv6(c.Left);
    const TIPv6 right = StrToIPv6(c.Right);
    EXPECT_EQ(CompareIPv6(left, right), c.Expected);
    EXPECT_EQ(CompareIPv6(right, left), -c.Expected);
    EXPECT_EQ(SameIPv6(left, right), c.Expected == 0);
  }
}

TEST(IPv6Test, FractionFormOrdersAddressesAndReadsBack) {
  EXPECT_EQ(kMaxIPv6, std::ldexp(1.0L, 128));
  EXPECT_EQ(IPv6ToExtended(StrToIPv6("::")), 0.0L);
  EXPECT_EQ(IPv6ToExtended(StrToIPv6("8000::")), 0.5L);
  EXPECT_EQ(IPv6ToExtended(StrToIPv6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff")), 1.0L);
  EXPECT_LT(IPv6ToExtended(StrToIPv6("1::")), IPv6ToExtended(StrToIPv6("2::")));
  EXPECT_LT(IPv6ToExtended(StrToIPv6("1:0:0:ffff::")), IPv6ToExtended(StrToIPv6("1:0:1::")));

  // Exact wherever the address fits the 64-bit mantissa.
  for (const std::string text :
       {"::", "8000::", "fe80::", "1:2:3:4::", "ffff:ffff:ffff:ffff::", "2001:db8::", "::1"}) {
    SCOPED_TRACE(text);
    const TIPv6 address = StrToIPv6(text);
    EXPECT_EQ(ExtendedToIPv6(IPv6ToExtended(address)), address);
  }
  // The highest address reads as 1 and 1 writes back the highest address, not the zero one.
  EXPECT_EQ(IPv6ToStr(ExtendedToIPv6(1.0L)), "FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF");
  EXPECT_EQ(IPv6ToStr(ExtendedToIPv6(0.25L)), "4000:0:0:0:0:0:0:0");
}

TEST(IPv6Test, FractionOutsideTheAddressSpaceRaises) {
  for (const long double bad : {-0.5L, 1.5L, -std::numeric_limits<long double>::min(),
                                std::numeric_limits<long double>::quiet_NaN(),
                                std::numeric_limits<long double>::infinity()}) {
    SCOPED_TRACE(static_cast<double>(bad));
    EXPECT_THROW((void)ExtendedToIPv6(bad), EIPv6Error);
  }
}

TEST(IPv6Test, In6AddrTakesNetworkOrderBytes) {
  const std::array<std::uint8_t, 16> bytes{0xFE, 0x80, 0, 1, 0, 2, 0,    3,
                                           0,    4,    0, 5, 0, 6, 0x12, 0x34};
  EXPECT_EQ(IPv6ToStr(In6AddrToIPv6(bytes)), "FE80:1:2:3:4:5:6:1234");
}

} // namespace
} // namespace ostrel::net
