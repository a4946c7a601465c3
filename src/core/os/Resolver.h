#pragma once

#include "core/net/IPv4.h"

#include <string>
#include <vector>

namespace ostrel::os {

enum class TAddressFamily { Any, IPv4, IPv6 };

// One address the system resolver gave for a name.
struct TResolvedAddress {
  TAddressFamily Family = TAddressFamily::IPv4; // IPv4 or IPv6
  net::TIPv4 IPv4;                              // when Family is IPv4
  std::string IPv6Text;                         // when Family is IPv6: the system's text form
};

// The system resolver (DNS, hosts file, whatever the system is configured for). Thread-safe.
// Its time-outs are the resolver's own (resolv.conf "timeout" x "attempts").
class IResolver {
public:
  virtual ~IResolver() = default;
  // Addresses of a name in the resolver's order; empty when unknown.
  virtual std::vector<TResolvedAddress> ResolveName(const std::string& name,
                                                    TAddressFamily family) = 0;
  // The name of an address. With nameRequired false the numeric text stands in when the
  // address has no name; with true the answer is then empty.
  virtual std::string NameOfAddress(const TResolvedAddress& address, bool nameRequired) = 0;
};

} // namespace ostrel::os
