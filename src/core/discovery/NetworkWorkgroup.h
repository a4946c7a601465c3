#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::discovery {

// Which protocols saw a neighbour (bits of TNetworkWorkgroup::Sources).
enum class TNeighborSource : std::uint8_t {
  WSDiscovery = 1,
  Mdns = 2,
  Ssdp = 4,
  NetBIOS = 8,
  ServerList = 16,
};

// One device of the network neighbourhood.
struct TNetworkWorkgroup {
  std::string Name;
  std::string Description;
  std::string Workgroup;             // NetBIOS workgroup or domain, where a protocol told it
  std::vector<net::TIPv4> Addresses; // empty for a browse-list name not seen on the wire
  unsigned Sources = 0;              // TNeighborSource bits
};

using TNetworkWorkgroups = std::vector<TNetworkWorkgroup>;

// What one protocol saw at one address.
struct TNeighborSighting {
  net::TIPv4 Address; // 0.0.0.0 for a browse-list entry known only by name
  std::string Name;
  std::string Description;
  std::string Workgroup;
  TNeighborSource Source = TNeighborSource::WSDiscovery;
};

// "wsd,mdns,ssdp,netbios,browse" for the bits set, in that order.
[[nodiscard]] std::string SourceNames(unsigned sources);

// A display name "Office printer (PRN01)": the name is the text inside the parentheses and the
// description the text before " (". Without "(" the whole text is the name. Names are cut to
// 255 characters.
struct TDisplayName {
  std::string Name;
  std::string Description;
};
[[nodiscard]] TDisplayName SplitDisplayName(std::string_view displayName);

// One record per address, in address order, then the name-only entries that match no named
// record. Name and description come from the first protocol that gave one, in the order
// NetBIOS, browse list, WS-Discovery, mDNS, SSDP (the names Windows shows first); a browse-list
// entry lends its comment to the record of the same name.
[[nodiscard]] TNetworkWorkgroups MergeSightings(const std::vector<TNeighborSighting>& sightings);

} // namespace ostrel::discovery
