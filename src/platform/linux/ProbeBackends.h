#pragma once

#include "core/os/ArpCache.h"
#include "core/os/ArpRequester.h"
#include "core/os/IcmpEcho.h"
#include "core/os/LocalAdapters.h"
#include "core/os/NodeStatusTransport.h"
#include "core/os/Resolver.h"
#include "core/os/TcpConnector.h"

#include <memory>

namespace ostrel::platform::linux_os {

// The Linux side of the host probes: what a program (or a lab test) hands to the probes and
// the scan engine.
struct TProbeBackends {
  std::unique_ptr<os::IIcmpEcho> Icmp;
  std::unique_ptr<os::IArpRequester> ArpRequester;
  std::unique_ptr<os::IArpCache> ArpCache;
  std::unique_ptr<os::ILocalAdapters> LocalAdapters;
  std::unique_ptr<os::INodeStatusTransport> NodeStatus;
  std::unique_ptr<os::IResolver> Resolver;
  std::unique_ptr<os::ITcpConnector> TcpConnector;
};

// The backends of this system, one of each.
[[nodiscard]] TProbeBackends MakeProbeBackends();

} // namespace ostrel::platform::linux_os
