#include "core/scan/SystemHostProbes.h"

#include "core/probes/AddressText.h"
#include "core/probes/Mac.h"
#include "core/probes/NameResolution.h"
#include "core/probes/NetBIOS.h"
#include "core/probes/Ping.h"
#include "core/probes/TcpPorts.h"
#include "core/scan/PortSweep.h"

#include <algorithm>

namespace ostrel::scan {

namespace {
constexpr std::uint8_t kPingTtl = 128;
} // namespace

std::int32_t TSystemHostProbes::PingHost(net::TIPv4 address, std::uint32_t timeoutMs,
                                         std::uint32_t retries,
                                         const std::atomic<std::int64_t>& cancel) {
  if (const auto sweeps = CurrentSweeps()) {
    if (const auto time = sweeps->PingTime(address, &cancel))
      return *time;
  }
  const auto attempts = static_cast<std::uint8_t>(std::min<std::uint32_t>(retries, 255));
  return probes::PingHost(address, kPingTtl, attempts, timeoutMs, FServices.Icmp, &cancel);
}

std::string TSystemHostProbes::GetNetBIOSInfo(const std::string& address,
                                              model::TNetObject& record) {
  probes::TNetBIOSInfo info;
  std::optional<probes::TAdapterStatus> swept;
  net::TIPv4 value;
  if (const auto sweeps = CurrentSweeps(); sweeps && probes::TryParseDottedIPv4(address, value))
    swept = sweeps->NodeStatus(value, nullptr);
  if (swept)
    info = probes::ReadNetBIOSInfo(*swept);
  else
    info = probes::GetNetBIOSInfo(address, FServices.NodeStatus, FServices.Resolver);
  record.Name = info.MachineName;
  record.Domain = info.Domain;
  record.User = info.User;
  return info.MAC;
}

std::string TSystemHostProbes::GetHostNameByIPv4(net::TIPv4 address) {
  if (const auto sweeps = CurrentSweeps()) {
    if (auto name = sweeps->HostName(address, nullptr))
      return std::move(*name);
  }
  return probes::GetHostNameByIPv4(address, FServices.Resolver);
}

void TSystemHostProbes::ProbeTCPPorts(model::TNetObject& record, const std::string& ports,
                                      const std::atomic<std::int64_t>& cancel) {
  // A host that never answered ARP on its own link cannot answer a connect either.
  const auto sweeps = CurrentSweeps();
  if (sweeps && sweeps->KnownSilent(record.IPv4, &cancel)) {
    record.TCPPorts.clear();
    return;
  }
  // The host's round trip, when its echo or ARP reply measured one, sets the ports' waits.
  std::int64_t roundTripMs = record.PingTime >= 0 ? record.PingTime : -1;
  if (roundTripMs < 0 && sweeps) {
    if (const auto arp = sweeps->Arp(record.IPv4, &cancel); arp && arp->Answered)
      roundTripMs = arp->RoundTripMs;
  }
  // The SYN sweep, when the connector is one, belongs to range scans with sweeps; other probes
  // connect.
  os::ITcpConnector* tcp = &FServices.Tcp;
  if (auto* portSweep = dynamic_cast<TPortSweep*>(tcp); portSweep && !sweeps)
    tcp = &portSweep->Connects();
  probes::ProbeTCPPorts(record.IPv4Address, ports, record.TCPPorts, *tcp, &cancel, roundTripMs);
}

std::string TSystemHostProbes::GetMACAddressByARP(net::TIPv4 address, std::int64_t& arpTime) {
  if (const auto sweeps = CurrentSweeps()) {
    if (const auto answer = sweeps->Arp(address, nullptr)) {
      arpTime = -1;
      const std::string mac = answer->Answered ? probes::MACBytesToStr(answer->Mac) : "";
      if (!mac.empty())
        arpTime = answer->RoundTripMs;
      return mac;
    }
  }
  return probes::GetMACAddressByARP(address, arpTime, FServices.Arp, FServices.ArpCache);
}

void TSystemHostProbes::SetSweepOpener(TSweepOpener opener) {
  const std::lock_guard lock(FSweepLock);
  FSweepOpener = std::move(opener);
}

void TSystemHostProbes::BeginScan(const std::vector<net::TIPv4>& addresses,
                                  const model::TPrefs& prefs,
                                  const std::atomic<std::int64_t>& cancel) {
  TSweepOpener opener;
  {
    const std::lock_guard lock(FSweepLock);
    FSweeps.reset();
    opener = FSweepOpener;
  }
  if (!opener || prefs.SweepRate == 0 || addresses.empty())
    return;
  if (auto* portSweep = dynamic_cast<TPortSweep*>(&FServices.Tcp))
    portSweep->SetRate(prefs.SweepRate);
  TSweepSettings settings;
  settings.RatePerSecond = prefs.SweepRate;
  settings.Echo = prefs.ICMP;
  settings.EchoTimeoutMs = prefs.PingTimeout;
  settings.EchoAttempts = std::max<unsigned>(prefs.PingRetries, 1);
  settings.NodeStatus = prefs.NetBIOS;
  auto sweeps = std::make_shared<TSweeps>(opener(), addresses, settings, &cancel);
  const std::lock_guard lock(FSweepLock);
  FSweeps = std::move(sweeps);
}

void TSystemHostProbes::EndScan() {
  std::shared_ptr<TSweeps> ended;
  {
    const std::lock_guard lock(FSweepLock);
    ended = std::move(FSweeps);
  }
  // Tasks still running keep their own reference; the threads stop with the last one.
}

std::shared_ptr<TSweeps> TSystemHostProbes::CurrentSweeps() const {
  const std::lock_guard lock(FSweepLock);
  return FSweeps;
}

std::shared_ptr<const refdata::TThreadStringList> TSystemHostProbes::Loaded(TSnapshot& snapshot,
                                                                            const TLoader& load) {
  const std::lock_guard lock(snapshot.Lock);
  if (!snapshot.List) {
    auto list = std::make_shared<refdata::TThreadStringList>();
    load(*list);
    snapshot.List = std::move(list);
  }
  return snapshot.List;
}

std::string TSystemHostProbes::GetMACFromARPCache(const std::string& address) {
  return Loaded(FArpCacheSnapshot,
                [this](refdata::TThreadStringList& list) {
                  probes::LoadARPCache(list, true, FServices.ArpCache);
                })
      ->GetValue(address);
}

std::string TSystemHostProbes::GetMACFromLocalAdapters(const std::string& address) {
  return Loaded(FLocalAdapterSnapshot,
                [this](refdata::TThreadStringList& list) {
                  probes::LoadLocalMACs(list, true, FServices.LocalAdapters);
                })
      ->GetValue(address);
}

void TSystemHostProbes::ResetSnapshots() {
  for (TSnapshot* snapshot : {&FArpCacheSnapshot, &FLocalAdapterSnapshot}) {
    const std::lock_guard lock(snapshot->Lock);
    snapshot->List.reset();
  }
}

std::vector<THostAddress> TSystemHostProbes::GetHostAddresses(const std::string& name) {
  probes::TIPData data;
  probes::GetHostAddresses(name, data, os::TAddressFamily::IPv6, FServices.Resolver);
  std::vector<THostAddress> addresses;
  for (const auto& entry : data) {
    // An entry may carry several IPv6 texts joined by ","; the scan takes them one by one.
    std::size_t start = 0;
    while (start <= entry.IP6.size()) {
      const std::size_t end = std::min(entry.IP6.find(',', start), entry.IP6.size());
      addresses.push_back({entry.Name, entry.IP6.substr(start, end - start)});
      start = end + 1;
    }
  }
  return addresses;
}

std::optional<std::string> TSystemHostProbes::VendorOf(const std::string& mac) {
  if (FServices.Tables == nullptr)
    return std::nullopt;
  return FServices.Tables->VendorOf(mac);
}

} // namespace ostrel::scan
