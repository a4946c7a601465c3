#pragma once

#include "core/net/IPv4.h"
#include "core/scan/HostProbes.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::scan::test {

// What one fake host answers.
struct THostScript {
  std::int32_t Ping = -1;
  std::chrono::milliseconds PingDelay{0};
  std::string NBName, NBDomain, NBUser, NBMAC;
  std::string ReverseName;
  std::string OpenPorts; // what the port probe writes
  std::string ARPMAC;
  std::int64_t ARPTime = -1;
  std::string CacheMAC;
  std::string LocalMAC;
  std::vector<THostAddress> IPv6;
  std::string FailAt; // step name whose call raises
};

// Scripted probes; records the steps called for each address. Thread-safe.
class TFakeHostProbes final : public IHostProbes {
public:
  std::map<std::uint32_t, THostScript> Hosts;
  std::map<std::string, std::string> Vendors; // by MAC prefix (8 characters)
  bool VendorTableLoaded = true;
  // Called (on the worker) when a step of an address starts; may block or cancel.
  std::function<void(const std::string& step, net::TIPv4 address)> OnStep;

  std::vector<std::string> Calls(net::TIPv4 address) const {
    const std::lock_guard lock(FLock);
    const auto found = FCalls.find(address.Value);
    return found == FCalls.end() ? std::vector<std::string>{} : found->second;
  }
  int ResetCount() const {
    const std::lock_guard lock(FLock);
    return FResets;
  }

  std::int32_t PingHost(net::TIPv4 address, std::uint32_t, std::uint32_t,
                        const std::atomic<std::int64_t>&) override {
    const auto& host = Step("Ping", address);
    std::this_thread::sleep_for(host.PingDelay);
    return host.Ping;
  }
  std::string GetNetBIOSInfo(const std::string& address, model::TNetObject& record) override {
    const auto& host = Step("NetBIOS", net::StrToIPv4(address));
    record.Name = host.NBName;
    record.Domain = host.NBDomain;
    record.User = host.NBUser;
    return host.NBMAC;
  }
  std::string GetHostNameByIPv4(net::TIPv4 address) override {
    return Step("ReverseName", address).ReverseName;
  }
  void ProbeTCPPorts(model::TNetObject& record, const std::string&,
                     const std::atomic<std::int64_t>& cancel) override {
    const auto& host = Step("Ports", record.IPv4);
    // A cancelled probe stops before it finds the ports.
    record.TCPPorts = cancel.load() != 0 ? std::string() : host.OpenPorts;
  }
  std::string GetMACAddressByARP(net::TIPv4 address, std::int64_t& arpTime) override {
    const auto& host = Step("ARP", address);
    arpTime = host.ARPTime;
    return host.ARPMAC;
  }
  std::string GetMACFromARPCache(const std::string& address) override {
    return Step("ARPCache", net::StrToIPv4(address)).CacheMAC;
  }
  std::string GetMACFromLocalAdapters(const std::string& address) override {
    return Step("LocalMAC", net::StrToIPv4(address)).LocalMAC;
  }
  void ResetSnapshots() override {
    const std::lock_guard lock(FLock);
    ++FResets;
  }
  std::vector<THostAddress> GetHostAddresses(const std::string& name) override {
    const std::lock_guard lock(FLock);
    for (auto& [value, host] : Hosts) {
      for (const auto& entry : host.IPv6) {
        if (entry.Name.rfind(name, 0) == 0) {
          FCalls[value].push_back("IPv6");
          return host.IPv6;
        }
      }
    }
    return {};
  }
  std::optional<std::string> VendorOf(const std::string& mac) override {
    if (!VendorTableLoaded)
      return std::nullopt;
    const std::lock_guard lock(FLock);
    const auto found = Vendors.find(mac.substr(0, 8));
    return found == Vendors.end() ? std::string() : found->second;
  }

private:
  const THostScript& Step(const std::string& step, net::TIPv4 address) {
    if (OnStep)
      OnStep(step, address);
    const std::lock_guard lock(FLock);
    FCalls[address.Value].push_back(step);
    const THostScript& host = Hosts[address.Value];
    if (host.FailAt == step)
      throw std::runtime_error(step + " failed");
    return host;
  }

  mutable std::mutex FLock; // guards FCalls, FResets and lookups in Hosts
  std::map<std::uint32_t, std::vector<std::string>> FCalls;
  int FResets = 0;
};

} // namespace ostrel::scan::test
