#pragma once

#include "core/os/NetworkSource.h"

#include <map>
#include <mutex>

namespace ostrel::discovery::testing {

// A machine with a wired adapter (eth0, two IPv4 addresses, a gateway, DHCP), a Wi-Fi adapter
// without address that is down, and the loopback interface.
inline os::TOsNetworkSnapshot TwoAdapterSnapshot() {
  os::TOsNetworkSnapshot snapshot;
  os::TOsLink lo;
  lo.Index = 1;
  lo.Name = "lo";
  lo.Loopback = true;
  lo.AdminUp = true;
  lo.Carrier = true;
  lo.IfType = 24;
  os::TOsLink eth;
  eth.Index = 2;
  eth.Name = "eth0";
  eth.Driver = "e1000e";
  eth.Mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
  eth.Mtu = 1500;
  eth.IfType = 6;
  eth.AdminUp = true;
  eth.Carrier = true;
  eth.OperState = os::TLinkOperState::Up;
  eth.SpeedBitsPerSecond = 1000000000;
  os::TOsLink wifi;
  wifi.Index = 3;
  wifi.Name = "wlan0";
  wifi.Alias = "Office Wi-Fi";
  wifi.Mac = {0x02, 0, 0, 0, 0, 0x03};
  wifi.IfType = 71;
  wifi.AdminUp = false;
  snapshot.Links = {lo, eth, wifi};
  snapshot.Addresses = {
      {1, false, {127, 0, 0, 1}, 8, false, true, false, false},
      {2, false, {10, 1, 2, 200}, 25, false, false, false, false},
      {2, false, {10, 1, 2, 201}, 25, true, true, false, false},
      {2,
       true,
       {0xfd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40},
       64,
       false,
       true,
       false,
       false},
  };
  snapshot.Routes = {
      {false, {}, 0, {10, 1, 2, 1}, 2},
      {false, {10, 1, 2, 128}, 25, {}, 2},
      {true, {}, 0, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 2},
  };
  snapshot.Neighbours = {
      {2, {10, 1, 2, 1}, {0, 0x50, 0x56, 1, 2, 3}, os::TNeighbourKind::Dynamic},
      {2, {10, 1, 2, 9}, {}, os::TNeighbourKind::Invalid},
      {2, {10, 1, 2, 10}, {0, 0x50, 0x56, 1, 2, 10}, os::TNeighbourKind::Static},
      {2, {10, 1, 2, 1}, {0, 0x50, 0x56, 1, 2, 3}, os::TNeighbourKind::Dynamic},
  };
  snapshot.DnsServers = {"10.1.2.1", "fd00::53"};
  os::TOsLinkServers servers;
  servers.InterfaceIndex = 2;
  servers.DnsServers = {"10.1.2.1"};
  servers.DnsSuffix = "corp.example";
  servers.DHCPEnabled = true;
  servers.DHCPServersV4 = {"10.1.2.1"};
  snapshot.LinkServers = {servers};
  snapshot.BestInterface = 2;
  return snapshot;
}

class TFakeNetworkSource final : public os::INetworkSource {
public:
  explicit TFakeNetworkSource(os::TOsNetworkSnapshot snapshot) : FSnapshot(std::move(snapshot)) {}

  os::TOsNetworkSnapshot ReadNetwork() override {
    const std::lock_guard lock(FLock);
    ++Reads;
    return FSnapshot;
  }
  std::optional<os::TOsTraffic> ReadTraffic(std::uint32_t index) override {
    const std::lock_guard lock(FLock);
    const auto found = FTraffic.find(index);
    if (found == FTraffic.end())
      return std::nullopt;
    return found->second;
  }
  void SetTraffic(std::uint32_t index, os::TOsTraffic traffic) {
    const std::lock_guard lock(FLock);
    FTraffic[index] = traffic;
  }
  void Set(os::TOsNetworkSnapshot snapshot) {
    const std::lock_guard lock(FLock);
    FSnapshot = std::move(snapshot);
  }

  int Reads = 0;

private:
  std::mutex FLock; // the monitor and refresh threads read while a test changes the machine
  std::map<std::uint32_t, os::TOsTraffic> FTraffic;
  os::TOsNetworkSnapshot FSnapshot;
};

} // namespace ostrel::discovery::testing
