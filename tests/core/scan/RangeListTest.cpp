#include "core/scan/RangeList.h"

#include <gtest/gtest.h>

namespace ostrel::scan {
namespace {

using net::TIPv4;

TEST(RangeListTest, ListsAscendingAcrossOctetBoundaries) {
  const auto list =
      ListIPv4Range(TIPv4::FromOctets(192, 168, 1, 250), TIPv4::FromOctets(192, 168, 2, 5));
  ASSERT_EQ(list.size(), 12U);
  EXPECT_EQ(list.front(), TIPv4::FromOctets(192, 168, 1, 250));
  EXPECT_EQ(list[5], TIPv4::FromOctets(192, 168, 1, 255));
  EXPECT_EQ(list[6], TIPv4::FromOctets(192, 168, 2, 0));
  EXPECT_EQ(list.back(), TIPv4::FromOctets(192, 168, 2, 5));
}

TEST(RangeListTest, SignedDifferenceRule) {
  struct TCase {
    const char* Name;
    std::uint32_t First;
    std::uint32_t Last;
    std::int64_t Count;
  };
  const TCase cases[] = {
      {"one address", 0x0A000001U, 0x0A000001U, 1},
      {"end below start", 0x0A000005U, 0x0A000001U, 0},
      {"end far below start", 0xC8000001U, 0x0A000000U, 0},
      {"largest span that fits", 0x00000000U, 0x7FFFFFFDU, 0x7FFFFFFE},
      {"span of 2^31 - 1 addresses", 0x00000000U, 0x7FFFFFFEU, 0x7FFFFFFF},
      {"span of 2^31 addresses", 0x00000000U, 0x7FFFFFFFU, 0},
      {"whole space", 0x00000000U, 0xFFFFFFFFU, 0},
      {"top of the space", 0xFFFFFFFEU, 0xFFFFFFFFU, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CountIPv4Range(TIPv4{c.First}, TIPv4{c.Last}), c.Count);
  }
  EXPECT_TRUE(ListIPv4Range(TIPv4{0x0A000005U}, TIPv4{0x0A000001U}).empty());
  const auto top = ListIPv4Range(TIPv4{0xFFFFFFFEU}, TIPv4{0xFFFFFFFFU});
  ASSERT_EQ(top.size(), 2U);
  EXPECT_EQ(top[1].Value, 0xFFFFFFFFU);
}

} // namespace
} // namespace ostrel::scan
