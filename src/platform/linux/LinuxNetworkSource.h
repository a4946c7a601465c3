#pragma once

#include "core/os/NetworkSource.h"
#include "platform/linux/FileDescriptor.h"

#include <filesystem>

namespace ostrel::platform::linux_os {

// This machine's network configuration from rtnetlink (links, addresses, routes, neighbours,
// 64-bit counters), /sys/class/net (speed, wireless, driver), the resolver configuration and
// the DHCP lease files of systemd-networkd, NetworkManager and dhclient. Sends nothing on the
// network.
class TLinuxNetworkSource final : public os::INetworkSource {
public:
  os::TOsNetworkSnapshot ReadNetwork() override;
  std::optional<os::TOsTraffic> ReadTraffic(std::uint32_t interfaceIndex) override;
};

// Wakes up on rtnetlink's link, address and route notifications.
class TNetlinkChangeWatcher final : public os::INetworkChangeWatcher {
public:
  TNetlinkChangeWatcher();
  bool WaitForChange(std::chrono::milliseconds timeout) override;

private:
  TFileDescriptor FSocket;
};

} // namespace ostrel::platform::linux_os
