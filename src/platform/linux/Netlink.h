#pragma once

#include "core/os/NetworkSource.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace ostrel::platform::linux_os {

using TBytes = std::span<const std::uint8_t>;

// Netlink aligns headers and attributes to four bytes.
constexpr std::size_t NetlinkAlign(std::size_t length) {
  return (length + 3U) & ~std::size_t{3};
}

// Reads a plain struct at an offset that the caller has checked.
template <typename T> T ReadStruct(TBytes bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  return value;
}

// Calls visit(type, data) for each attribute from offset at; false when an attribute's length
// runs outside the message.
bool ForEachAttribute(TBytes message, std::size_t at,
                      const std::function<void(std::uint16_t type, TBytes data)>& visit);

// One part of a netlink answer: the messages of the request's sequence number, and whether
// the answer is complete (NLMSG_DONE, or a single reply) or failed (NLMSG_ERROR with a code).
struct TNetlinkBatch {
  std::vector<TBytes> Messages; // each starts with its nlmsghdr
  bool Done = false;
  int Error = 0; // negative errno from NLMSG_ERROR, 0 otherwise
  bool Malformed = false;
};
[[nodiscard]] TNetlinkBatch SplitNetlinkMessages(TBytes buffer, std::uint32_t sequence);

// A dump request (RTM_GETLINK, RTM_GETADDR, RTM_GETROUTE, RTM_GETNEIGH) for a family.
[[nodiscard]] std::vector<std::uint8_t> BuildDumpRequest(std::uint16_t type, std::uint8_t family,
                                                         std::uint32_t sequence);
// An RTM_GETLINK request for one interface, answered with its counters.
[[nodiscard]] std::vector<std::uint8_t> BuildLinkRequest(std::uint32_t interfaceIndex,
                                                         std::uint32_t sequence);

// Message parsers; each returns nullopt for another message type or a malformed message.
[[nodiscard]] std::optional<os::TOsLink> ParseLinkMessage(TBytes message);
[[nodiscard]] std::optional<os::TOsAddress> ParseAddressMessage(TBytes message);
[[nodiscard]] std::optional<os::TOsRoute> ParseRouteMessage(TBytes message);
[[nodiscard]] std::optional<os::TOsNeighbour> ParseNeighbourMessage(TBytes message);

// True when a notification datagram changes the configuration: anything but the wireless
// events that Wi-Fi drivers send as link messages many times a minute.
[[nodiscard]] bool IsConfigurationChange(TBytes datagram);

// The IANA ifType of a kernel ARPHRD_* link type (wireless: Ethernet links with a wireless
// directory in sysfs).
[[nodiscard]] std::uint32_t IfTypeFromLinkType(std::uint16_t linkType, bool wireless);

// Runs one request over a fresh NETLINK_ROUTE socket and collects the answer's messages
// (copied), waiting at most the given time in total. nullopt when the kernel refused or the
// time ran out.
[[nodiscard]] std::optional<std::vector<std::vector<std::uint8_t>>>
RunNetlinkRequest(const std::vector<std::uint8_t>& request, std::uint32_t sequence,
                  std::chrono::milliseconds timeout);

} // namespace ostrel::platform::linux_os
