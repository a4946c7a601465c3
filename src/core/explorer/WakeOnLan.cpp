#include "core/explorer/WakeOnLan.h"

#include "core/Error.h"
#include "core/net/IPv4.h"
#include "core/probes/AddressText.h"

#include <algorithm>
#include <array>
#include <string>

namespace ostrel::explorer {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::uint8_t HexPair(char high, char low) {
  const int h = HexDigit(high);
  const int l = HexDigit(low);
  if (h < 0 || l < 0)
    return 0;
  return static_cast<std::uint8_t>(h * 16 + l);
}

} // namespace

std::optional<std::vector<std::uint8_t>> MagicPacket(std::string_view macText) {
  std::string digits;
  for (char c : macText)
    if (c != '-' && c != ':')
      digits += c;
  if (digits.size() < 12)
    return std::nullopt;
  std::array<std::uint8_t, 6> mac{};
  for (std::size_t k = 0; k < mac.size(); ++k)
    mac[k] = HexPair(digits[2 * k], digits[2 * k + 1]);

  std::vector<std::uint8_t> packet;
  packet.reserve(kMagicPacketSize);
  packet.push_back(0x00);
  packet.insert(packet.end(), mac.begin(), mac.end());
  packet.push_back(0x00);
  packet.push_back(0x74);
  packet.insert(packet.end(), 6, 0xFF);
  for (int copy = 0; copy < 16; ++copy)
    packet.insert(packet.end(), mac.begin(), mac.end());
  static constexpr std::array<std::uint8_t, 6> kTail = {0x40, 0x00, 0x90, 0x90, 0x40, 0x00};
  packet.insert(packet.end(), kTail.begin(), kTail.end());
  return packet;
}

std::string DirectedBroadcastOf(const os::TOsNetworkSnapshot& network, const std::string& address) {
  net::TIPv4 target;
  if (!probes::TryParseDottedIPv4(address, target))
    return {};
  for (const os::TOsAddress& own : network.Addresses) {
    if (own.IPv6 || own.Bytes.size() != 4 || own.PrefixLength == 0 || own.PrefixLength > 30)
      continue;
    const std::uint32_t value = (std::uint32_t{own.Bytes[0]} << 24) |
                                (std::uint32_t{own.Bytes[1]} << 16) |
                                (std::uint32_t{own.Bytes[2]} << 8) | own.Bytes[3];
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - own.PrefixLength);
    if ((value & mask) == (target.Value & mask))
      return net::IPv4ToStr(net::TIPv4{(value & mask) | ~mask});
  }
  return {};
}

std::vector<std::string> DirectedBroadcastsOfLink(const os::TOsNetworkSnapshot& network,
                                                  std::uint32_t interfaceIndex) {
  std::vector<std::string> addresses;
  for (const auto& address : network.Addresses) {
    if (address.InterfaceIndex != interfaceIndex || address.IPv6 || address.Bytes.size() != 4 ||
        address.PrefixLength >= 31)
      continue;
    std::uint32_t value = 0;
    for (const std::uint8_t byte : address.Bytes)
      value = (value << 8) | byte;
    const std::uint32_t hostBits =
        address.PrefixLength == 0 ? 0xFFFFFFFFU : (1U << (32 - address.PrefixLength)) - 1;
    const std::string text = net::IPv4ToStr(net::TIPv4{value | hostBits});
    if (std::ranges::find(addresses, text) == addresses.end())
      addresses.push_back(text);
  }
  return addresses;
}

namespace {

TWakeSend SendOnce(os::IBroadcastSender& sender, const std::vector<std::uint8_t>& packet,
                   std::vector<std::string> addresses, const std::string& interfaceName) {
  TWakeSend send{interfaceName, std::move(addresses), {}};
  try {
    sender.Send(packet, send.Addresses, kWakeOnLanPort, interfaceName);
  } catch (const EOstrelError& error) {
    send.Error = error.what();
    if (send.Error.empty())
      send.Error = "the packet could not be sent";
  }
  return send;
}

} // namespace

std::vector<TWakeSend> SendWakePacket(os::IBroadcastSender& sender, os::INetworkSource& network,
                                      const std::vector<std::uint8_t>& packet,
                                      std::vector<std::string> addresses,
                                      const std::string& interfaceName) {
  const bool chosen = !addresses.empty() || !interfaceName.empty();
  if (addresses.empty())
    addresses.emplace_back(kLimitedBroadcast);
  std::vector<TWakeSend> sends{SendOnce(sender, packet, std::move(addresses), interfaceName)};
  if (chosen || sends.front().Error.empty())
    return sends;
  const os::TOsNetworkSnapshot snapshot = network.ReadNetwork();
  for (const os::TOsLink& link : snapshot.Links) {
    if (!link.AdminUp || link.Loopback || link.OperState == os::TLinkOperState::Down)
      continue;
    std::vector<std::string> directed = DirectedBroadcastsOfLink(snapshot, link.Index);
    if (directed.empty())
      continue;
    // A directed broadcast leaves through its own network's interface by the connected route;
    // unlike binding to the interface, that needs no privilege.
    TWakeSend send = SendOnce(sender, packet, std::move(directed), {});
    send.Interface = link.Name;
    sends.push_back(std::move(send));
  }
  return sends;
}

} // namespace ostrel::explorer
