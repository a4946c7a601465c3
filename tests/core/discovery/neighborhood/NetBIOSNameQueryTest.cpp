#include "core/discovery/neighborhood/NetBIOSNameQuery.h"

#include <gtest/gtest.h>

namespace ostrel::discovery {
namespace {

std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// nmbd's answer to the wildcard query, captured in the lab: 192.0.2.11, B-node.
constexpr std::string_view kNmbdAnswer =
    "12348580000000010000000020434b414141414141414141414141414141414141414141414141414141414141"
    "00002000010003f48000060000c000020b";

TEST(NetBIOSNameQueryTest, EncodesABroadcastQuery) {
  const auto query = EncodeNetBIOSNameQuery(0x1234, "labgroup", 0x1D);
  ASSERT_EQ(query.size(), 50U);
  EXPECT_EQ(query[2], 0x01); // recursion desired
  EXPECT_EQ(query[3], 0x10); // broadcast
  EXPECT_EQ(query[12], 0x20);
  // "L" = 0x4C -> 'E' 'M'; blank padding 0x20 -> 'C' 'A'; suffix 0x1D -> 'B' 'N'.
  EXPECT_EQ(query[13], 'E');
  EXPECT_EQ(query[14], 'M');
  EXPECT_EQ(query[13 + 2 * 8], 'C');
  EXPECT_EQ(query[13 + 30], 'B');
  EXPECT_EQ(query[13 + 31], 'N');
  EXPECT_EQ(query[47], 0x20); // NB
}

TEST(NetBIOSNameQueryTest, ReadsTheAddressesOfAPositiveAnswer) {
  const auto addresses = DecodeNetBIOSNameQueryResponse(FromHex(kNmbdAnswer), 0x1234);
  ASSERT_TRUE(addresses);
  ASSERT_EQ(addresses->size(), 1U);
  EXPECT_EQ(net::IPv4ToStr(addresses->front()), "192.0.2.11");
}

TEST(NetBIOSNameQueryTest, RefusesWhatIsNoPositiveAnswerToUs) {
  auto negative = FromHex(kNmbdAnswer);
  negative[3] = 0x83; // name error
  auto request = FromHex(kNmbdAnswer);
  request[2] = 0x05; // no response bit
  auto ragged = FromHex(kNmbdAnswer);
  ragged[ragged.size() - 7] = 5; // data length 5: not whole entries
  ragged.pop_back();
  const auto whole = FromHex(kNmbdAnswer);
  struct TCase {
    std::string Name;
    std::vector<std::uint8_t> Datagram;
    std::uint16_t Id;
  };
  const std::vector<TCase> cases = {
      {"another transaction", FromHex(kNmbdAnswer), 0x1235},
      {"negative", negative, 0x1234},
      {"a request", request, 0x1234},
      {"ragged address list", ragged, 0x1234},
      {"cut short", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 30), 0x1234},
      {"empty", {}, 0x1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(DecodeNetBIOSNameQueryResponse(c.Datagram, c.Id));
  }
}

} // namespace
} // namespace ostrel::discovery
