#pragma once

#include "core/os/LocalAdapters.h"

namespace ostrel::platform::linux_os {

// This machine's IPv4 addresses and Ethernet-like adapters, from getifaddrs(). The loopback
// interface has no adapter record, as on the system the program comes from.
class TLinuxLocalAdapters final : public os::ILocalAdapters {
public:
  std::vector<os::TLocalAddress> ReadAddresses() override;
  std::vector<os::TLocalAdapter> ReadAdapters() override;
};

} // namespace ostrel::platform::linux_os
