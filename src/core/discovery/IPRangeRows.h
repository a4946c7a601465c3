#pragma once

#include "core/discovery/NetworkConfiguration.h"
#include "core/net/IPv4.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::discovery {

// One row of the "Detect IPv4 range" dialog.
struct TIPRangeRow {
  std::uint32_t Key = 0; // interface index on the interfaces tab, else 0
  std::array<std::string, 6> Texts;
  int ImageIndex = 0;
};

struct TIPRangeRows {
  std::vector<TIPRangeRow> Interfaces; // Interface, IP Address, Mask, MAC Address, Alias, Type
  std::vector<TIPRangeRow> Servers;    // Name, IP Address, Mask
  std::vector<TIPRangeRow> ARP;        // Type, IP Address, Mask
};

inline constexpr int kServerImageIndex = 13;
inline constexpr int kARPImageIndex = 14;

// The rows of the three tabs from one picture: DNS rows first (not deduplicated), then each
// adapter's gateways, DHCP and WINS servers once per name and address, sorted by name; ARP
// rows without invalid entries, once per type and address.
[[nodiscard]] TIPRangeRows BuildIPRangeRows(const TNetworkPicture& picture);

// The range a row stands for: the hosts of the network the address lies in. (Counting each
// octet under the mask from zero would give another network's hosts for masks that do not end
// on an octet boundary.)
[[nodiscard]] std::pair<net::TIPv4, net::TIPv4> RangeFromAddressAndMask(net::TIPv4 address,
                                                                        net::TIPv4 mask);

// The hosts of the network an address lies in: network + 1 to broadcast - 1 (the whole
// network for /31 and /32).
[[nodiscard]] std::pair<net::TIPv4, net::TIPv4> NetworkHostRange(net::TIPv4 address,
                                                                 net::TIPv4 mask);

} // namespace ostrel::discovery
