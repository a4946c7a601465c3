#pragma once

#include "core/discovery/NetworkWorkgroup.h"
#include "core/os/Cancel.h"
#include "core/os/NeighborhoodTransport.h"
#include "core/os/NodeStatusTransport.h"
#include "core/os/Resolver.h"
#include "core/os/ServerList.h"

#include <chrono>
#include <functional>
#include <string>

namespace ostrel::discovery {

struct TNeighborhoodOptions {
  std::string Interface; // the interface to ask on; required
  std::chrono::milliseconds Timeout{3000};
  const os::TCancelCounter* Cancel = nullptr;
  // Called from the browsing threads as each protocol ends: (protocols done, protocols, name).
  std::function<void(int done, int total, const std::string& protocol)> Progress;
};

// Gathers the network neighbourhood on one interface: WS-Discovery, mDNS/DNS-SD, SSDP and
// NetBIOS at the same time, merged by address. Ends within about Timeout plus the node-status
// bound, or soon after a cancel. Raises os::EDiscoveryError when no protocol could send (no such
// interface, no IPv4 address on it). Thread-safe when its backends are.
class TNeighborhoodBrowser {
public:
  TNeighborhoodBrowser(os::INeighborhoodTransport& transport, os::INodeStatusTransport& nodeStatus,
                       os::IResolver& resolver, os::IServerList* serverList = nullptr)
      : FTransport(transport), FNodeStatus(nodeStatus), FResolver(resolver),
        FServerList(serverList) {}

  [[nodiscard]] TNetworkWorkgroups Browse(const TNeighborhoodOptions& options);

private:
  os::INeighborhoodTransport& FTransport;
  os::INodeStatusTransport& FNodeStatus;
  os::IResolver& FResolver;
  os::IServerList* FServerList;
};

} // namespace ostrel::discovery
