#pragma once

#include <string>
#include <vector>

namespace ostrel::probes {

// One result of a name lookup.
struct TIPInfo {
  std::string HostName; // the name that was looked up
  std::string Name;     // the resolver's name for the address
  std::string IP4;      // one IPv4 address, dotted
  std::string IP6;      // IPv6 address texts joined by ","
};

using TIPData = std::vector<TIPInfo>;

} // namespace ostrel::probes
