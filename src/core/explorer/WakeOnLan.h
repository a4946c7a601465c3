#pragma once

#include "core/os/NetworkSource.h"
#include "core/os/RemoteActions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::explorer {

inline constexpr std::uint16_t kWakeOnLanPort = 9;
inline constexpr std::size_t kMagicPacketSize = 117;

// The wake packet for a MAC address text ("00-11-22-33-44-55", "00:11:22:33:44:55" or
// "001122334455"): every "-" and ":" is removed and the first twelve characters that remain
// give the six bytes, two hexadecimal digits each (a pair that is not hexadecimal gives 0).
// The packet holds the address after a leading zero, a 0x00 0x74 marker, the synchronisation
// stream of six 0xFF bytes and sixteen copies of the address, then a fixed six-byte tail.
// None when fewer than twelve characters remain.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> MagicPacket(std::string_view macText);

// The broadcast address ("192.168.1.255") of this machine's network that holds the dotted
// address, from the machine's own IPv4 addresses and prefixes; "" when none holds it or the text
// is not a dotted address. A /31 or /32 network has no broadcast address.
[[nodiscard]] std::string DirectedBroadcastOf(const os::TOsNetworkSnapshot& network,
                                              const std::string& address);

inline constexpr const char* kLimitedBroadcast = "255.255.255.255";

// The directed broadcast address of every IPv4 network of one interface, in the order of its
// addresses, without repeats (none for /31 and /32 networks).
[[nodiscard]] std::vector<std::string>
DirectedBroadcastsOfLink(const os::TOsNetworkSnapshot& network, std::uint32_t interfaceIndex);

// One send of the wake packet: the interface it left through (empty: the one the routing table
// chose), the addresses, and why it failed (empty when it was sent).
struct TWakeSend {
  std::string Interface;
  std::vector<std::string> Addresses;
  std::string Error;
};

// Sends the wake packet to the addresses (the limited broadcast when there are none), through
// the interface when one is named. With neither an interface nor addresses, when the limited
// broadcast cannot leave (a machine without a default route), it goes instead to the directed
// broadcasts of every interface that is up, is no loopback and has an IPv4 network with a
// broadcast address (each send names that interface). Every send in order; the packet went out
// when one of them has no error.
[[nodiscard]] std::vector<TWakeSend> SendWakePacket(os::IBroadcastSender& sender,
                                                    os::INetworkSource& network,
                                                    const std::vector<std::uint8_t>& packet,
                                                    std::vector<std::string> addresses,
                                                    const std::string& interfaceName);

} // namespace ostrel::explorer
