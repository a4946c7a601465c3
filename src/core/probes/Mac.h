#pragma once

#include "core/net/IPv4.h"
#include "core/os/ArpCache.h"
#include "core/os/ArpRequester.h"
#include "core/os/LocalAdapters.h"
#include "core/refdata/ThreadStringList.h"

#include <cstdint>
#include <span>
#include <string>

namespace ostrel::probes {

// "00-1A-2B-3C-4D-5E": two upper-case hex digits per byte (at most 8 bytes), joined by "-".
// Empty for length 0 and for the all-zero address, which means "not known".
[[nodiscard]] std::string MACBytesToStr(std::span<const std::uint8_t> bytes);

// Text of an IANA ifType number, empty for numbers without one.
[[nodiscard]] std::string AdapterTypeToStr(std::uint32_t type);

// Asks the link for the host's MAC. arpTime receives the milliseconds the answer took (from a
// monotonic clock), or -1 with an empty result. 0.0.0.0 sends nothing. Where the process may not
// send ARP requests, the kernel's neighbour table answers instead (arpTime then 0).
[[nodiscard]] std::string GetMACAddressByARP(net::TIPv4 address, std::int64_t& arpTime,
                                             os::IArpRequester& requester, os::IArpCache& cache);

// Appends to target "address=MAC" lines of the neighbour table (MAC empty for unresolved
// rows); invalid rows are left out.
void LoadARPCache(refdata::TThreadStringList& target, bool clear, os::IArpCache& cache);

// Appends to target "address=MAC" lines of this machine's adapters: only the first address
// of an interface (in address order) receives its MAC; addresses without an adapter are left out.
void LoadLocalMACs(refdata::TThreadStringList& target, bool clear, os::ILocalAdapters& adapters);

// Lookups in the snapshots (ARPCacheList and LocalMACList of the program): the first line of the
// address gives the MAC. The list is (re)loaded when refresh is set or it is empty; a scan
// clears both when it starts, so each is read once per scan.
[[nodiscard]] std::string GetMACFromARPCache(const std::string& address, bool refresh,
                                             refdata::TThreadStringList& list,
                                             os::IArpCache& cache);
[[nodiscard]] std::string GetMACFromLocalAdapters(const std::string& address, bool refresh,
                                                  refdata::TThreadStringList& list,
                                                  os::ILocalAdapters& adapters);

} // namespace ostrel::probes
