#pragma once

#include "core/os/ArpCache.h"
#include "core/os/ArpRequester.h"
#include "core/os/IcmpEcho.h"
#include "core/os/LocalAdapters.h"
#include "core/os/NodeStatusTransport.h"
#include "core/os/Resolver.h"
#include "core/os/TcpConnector.h"
#include "core/refdata/ReferenceTables.h"
#include "core/refdata/ThreadStringList.h"
#include "core/scan/HostProbes.h"
#include "core/scan/Sweeps.h"

#include <functional>
#include <memory>
#include <mutex>

namespace ostrel::scan {

// The operating-system services the scan's probes run on. Owned by the caller; they must outlive
// the adapter.
struct TProbeServices {
  os::IIcmpEcho& Icmp;
  os::INodeStatusTransport& NodeStatus;
  os::IResolver& Resolver;
  os::ITcpConnector& Tcp;
  os::IArpRequester& Arp;
  os::IArpCache& ArpCache;
  os::ILocalAdapters& LocalAdapters;
  const refdata::TReferenceTables* Tables = nullptr; // no vendor lookup without tables
};

// The scan's probe steps over the host probes of core/probes. Keeps the ARP-cache and
// local-adapter snapshots that every task of a scan shares: each is read once per scan (also when
// it is empty), by the first task that needs it while the others wait for it, and
// ResetSnapshots never empties a list another task is reading (it drops the scan's reference; a
// reader keeps its own). With sweep sockets and a SweepRate above 0, a range scan runs TSweeps
// under its tasks: ping, node status, ARP and the ports of a silent on-link address take their
// answers from there; everything else, and every host outside a scan, is probed on its own.
// When the TCP connector is a TPortSweep, such a scan's ports are swept with SYNs at the sweep
// rate; the ports of other probes are connected to. Port waits learn from the host's echo or
// ARP round trip.
// Thread-safe.
class TSystemHostProbes final : public IHostProbes {
public:
  explicit TSystemHostProbes(const TProbeServices& services) : FServices(services) {}

  std::int32_t PingHost(net::TIPv4 address, std::uint32_t timeoutMs, std::uint32_t retries,
                        const std::atomic<std::int64_t>& cancel) override;
  std::string GetNetBIOSInfo(const std::string& address, model::TNetObject& record) override;
  std::string GetHostNameByIPv4(net::TIPv4 address) override;
  void ProbeTCPPorts(model::TNetObject& record, const std::string& ports,
                     const std::atomic<std::int64_t>& cancel) override;
  std::string GetMACAddressByARP(net::TIPv4 address, std::int64_t& arpTime) override;
  void BeginScan(const std::vector<net::TIPv4>& addresses, const model::TPrefs& prefs,
                 const std::atomic<std::int64_t>& cancel) override;
  void EndScan() override;
  // How a range scan opens its sweep sockets; without it every host is probed on its own.
  using TSweepOpener = std::function<os::TSweepSockets()>;
  void SetSweepOpener(TSweepOpener opener);
  std::string GetMACFromARPCache(const std::string& address) override;
  std::string GetMACFromLocalAdapters(const std::string& address) override;
  void ResetSnapshots() override;
  std::vector<THostAddress> GetHostAddresses(const std::string& name) override;
  std::optional<std::string> VendorOf(const std::string& mac) override;

private:
  struct TSnapshot {
    std::mutex Lock; // guards List
    std::shared_ptr<const refdata::TThreadStringList> List;
  };
  using TLoader = std::function<void(refdata::TThreadStringList&)>;
  static std::shared_ptr<const refdata::TThreadStringList> Loaded(TSnapshot& snapshot,
                                                                  const TLoader& load);

  [[nodiscard]] std::shared_ptr<TSweeps> CurrentSweeps() const;

  TProbeServices FServices;
  mutable std::mutex FSweepLock; // guards FSweepOpener and FSweeps
  TSweepOpener FSweepOpener;
  std::shared_ptr<TSweeps> FSweeps;
  TSnapshot FArpCacheSnapshot;
  TSnapshot FLocalAdapterSnapshot;
};

} // namespace ostrel::scan
