#include "core/explorer/WakeOnLan.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

TEST(WakeOnLanTest, PacketLaysOutMarkerSyncStreamCopiesAndTail) {
  const auto packet = MagicPacket("00-11-22-33-44-55");
  ASSERT_TRUE(packet.has_value());
  ASSERT_EQ(packet->size(), 117U);
  const std::vector<std::uint8_t> mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  const std::vector<std::uint8_t> head = {0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x74};
  EXPECT_EQ(std::vector<std::uint8_t>(packet->begin(), packet->begin() + 9), head);
  for (std::size_t i = 9; i < 15; ++i)
    EXPECT_EQ((*packet)[i], 0xFF) << i;
  for (std::size_t copy = 0; copy < 16; ++copy) {
    const auto at = packet->begin() + 15 + static_cast<std::ptrdiff_t>(copy * 6);
    EXPECT_EQ(std::vector<std::uint8_t>(at, at + 6), mac) << copy;
  }
  const std::vector<std::uint8_t> tail = {0x40, 0x00, 0x90, 0x90, 0x40, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(packet->begin() + 111, packet->end()), tail);
}

TEST(WakeOnLanTest, MacTextFormsAndBadPairs) {
  struct TCase {
    const char* Text;
    std::vector<std::uint8_t> Mac; // empty: no packet
  };
  const TCase cases[] = {
      {"0A:1b:2C:3d:4E:5f", {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}},
      {"0a1b2c3d4e5f", {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}},
      {"0a-1b:2c3d-4e:5f", {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}},
      {"zz-11-2g-33-44-55", {0x00, 0x11, 0x00, 0x33, 0x44, 0x55}},    // not hex: 0
      {"00-11-22-33-44-55-66", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}}, // the first six bytes
      {"00-11-22-33-44-5", {}},
      {"", {}},
      {"------------", {}},
  };
  for (const TCase& c : cases) {
    const auto packet = MagicPacket(c.Text);
    if (c.Mac.empty()) {
      EXPECT_FALSE(packet.has_value()) << c.Text;
      continue;
    }
    ASSERT_TRUE(packet.has_value()) << c.Text;
    EXPECT_EQ(std::vector<std::uint8_t>(packet->begin() + 1, packet->begin() + 7), c.Mac) << c.Text;
    EXPECT_EQ(std::vector<std::uint8_t>(packet->begin() + 105, packet->begin() + 111), c.Mac)
        << c.Text;
  }
}

TEST(WakeOnLanTest, DirectedBroadcastIsThatOfTheOwnNetworkHoldingTheAddress) {
  os::TOsNetworkSnapshot network;
  auto own = [](std::vector<std::uint8_t> bytes, std::uint8_t prefix) {
    os::TOsAddress address;
    address.Bytes = std::move(bytes);
    address.PrefixLength = prefix;
    return address;
  };
  network.Addresses = {own({10, 1, 2, 3}, 8), own({192, 168, 7, 9}, 23), own({172, 16, 0, 1}, 32)};
  os::TOsAddress v6;
  v6.IPv6 = true;
  v6.Bytes.assign(16, 0);
  v6.PrefixLength = 64;
  network.Addresses.push_back(v6);
  const std::pair<const char*, const char*> cases[] = {
      {"10.200.0.1", "10.255.255.255"},
      {"192.168.6.44", "192.168.7.255"},
      {"192.168.8.1", ""}, // outside the /23
      {"172.16.0.1", ""},  // a /32 has no broadcast
      {"not an address", ""},
      {"300.1.1.1", ""},
  };
  for (const auto& [address, broadcast] : cases)
    EXPECT_EQ(DirectedBroadcastOf(network, address), broadcast) << address;
}

} // namespace
} // namespace ostrel::explorer
