#pragma once

#include "core/net/IPv4.h"
#include "core/os/Resolver.h"
#include "core/probes/IPInfo.h"

#include <string>

namespace ostrel::probes {

// The resolver's name for the address; empty when it has none. Waits as long as the system
// resolver does (resolv.conf "timeout" x "attempts" per server).
[[nodiscard]] std::string GetHostNameByIPv4(net::TIPv4 address, os::IResolver& resolver);

// The same for a dotted text read by StrToIPv4, which raises net::EIPv4Error for a text with
// fewer than four parts.
[[nodiscard]] std::string GetHostNameByAddress(const std::string& address, os::IResolver& resolver);

// Every IPv4 address of the name, dotted, joined by ","; empty when unknown or blank (a blank
// name asks nothing).
[[nodiscard]] std::string GetIPv4AddressesByName(const std::string& name, os::IResolver& resolver);

// One entry per IPv4 address of the name (IP4 set), each IPv6 address attached to the first
// entry with the same reverse name whose IP6 is still empty, otherwise to the last such entry.
// IPv6 addresses without such an entry are dropped, except with the IPv6 family: there no IPv4
// entry can exist, so the first IPv6 address of each reverse name opens an entry of its own
// (IP4 empty) and the scan's IPv6 option receives the device's addresses.
void GetHostAddresses(const std::string& name, TIPData& data, os::TAddressFamily family,
                      os::IResolver& resolver);

} // namespace ostrel::probes
