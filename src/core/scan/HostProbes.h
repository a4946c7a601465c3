#pragma once

#include "core/model/NetObject.h"
#include "core/model/Prefs.h"
#include "core/net/IPv4.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::scan {

// One entry of an IPv6 name lookup: the name the resolver gave and the IPv6 text.
struct THostAddress {
  std::string Name;
  std::string IPv6Text;
};

// The probes one scan task runs, one method per step, in the terms of the scan. None of them
// raises for a host that does not answer: they return -1 times, empty texts or false. The scan
// engine calls them from many worker threads at once, so implementations must be thread-safe.
class IHostProbes {
public:
  virtual ~IHostProbes() = default;

  // A range scan of these addresses with these settings starts / has ended. Between the two
  // the probes may answer from work shared by the whole range; the results stay those of the
  // single probes.
  virtual void BeginScan(const std::vector<net::TIPv4>& addresses, const model::TPrefs& prefs,
                         const std::atomic<std::int64_t>& cancel) {
    (void)addresses;
    (void)prefs;
    (void)cancel;
  }
  virtual void EndScan() {}

  // ICMP echo with TTL 128: round trip in ms, -1 when no attempt was answered. Stops waiting
  // soon after the scan's cancel counter turns non-zero.
  virtual std::int32_t PingHost(net::TIPv4 address, std::uint32_t timeoutMs, std::uint32_t retries,
                                const std::atomic<std::int64_t>& cancel) = 0;

  // NetBIOS node status: writes Name, Domain and User into the record and returns the MAC text
  // of the answer ("" without an answer).
  virtual std::string GetNetBIOSInfo(const std::string& address, model::TNetObject& record) = 0;

  // Reverse name of the address, "" when there is none.
  virtual std::string GetHostNameByIPv4(net::TIPv4 address) = 0;

  // Probes the comma-separated ports and rewrites record.TCPPorts with the open ones; stops at
  // the next port once the scan's cancel counter is not 0.
  virtual void ProbeTCPPorts(model::TNetObject& record, const std::string& ports,
                             const std::atomic<std::int64_t>& cancel) = 0;

  // ARP request: the MAC text and, through arpTime, the round trip in ms (-1 without answer).
  virtual std::string GetMACAddressByARP(net::TIPv4 address, std::int64_t& arpTime) = 0;

  // The MAC of the address in the system's ARP cache or among the local adapters ("" when not
  // there); both use snapshots that ResetSnapshots empties.
  virtual std::string GetMACFromARPCache(const std::string& address) = 0;
  virtual std::string GetMACFromLocalAdapters(const std::string& address) = 0;
  virtual void ResetSnapshots() = 0;

  // IPv6 addresses of a host name.
  virtual std::vector<THostAddress> GetHostAddresses(const std::string& name) = 0;

  // Vendor of a MAC text from the OUI table (may be ""); nullopt when no table is loaded.
  virtual std::optional<std::string> VendorOf(const std::string& mac) = 0;
};

} // namespace ostrel::scan
