#pragma once

#include "core/discovery/NetworkWorkgroup.h"
#include "core/os/Cancel.h"
#include "core/os/NeighborhoodTransport.h"
#include "core/os/NodeStatusTransport.h"
#include "core/os/Resolver.h"
#include "core/os/ServerList.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::discovery {

// What every protocol's browse needs: where to ask, for how long in all, and the cancel flag.
struct TBrowseContext {
  os::INeighborhoodTransport& Transport;
  std::string Interface;
  std::chrono::milliseconds Timeout{3000};
  const os::TCancelCounter* Cancel = nullptr;
  // The interface's networks. Answers come over UDP and their sources can be forged, so an
  // address an answer gives (its source, or one it names) is asked, fetched from or listed only
  // when it lies in one of these.
  std::vector<os::TInterfaceNetwork> Networks;
  // When the whole browse must be over: the start plus Timeout.
  std::chrono::steady_clock::time_point Deadline = std::chrono::steady_clock::now() + Timeout;
};

// True when the address lies in one of the context's networks (and is no 0.0.0.0).
[[nodiscard]] bool IsOnInterface(const TBrowseContext& context, net::TIPv4 address);
// The time a step may use: `share`, but no more than is left before the deadline (zero when
// none is left: the step is not started).
[[nodiscard]] std::chrono::milliseconds StepTime(const TBrowseContext& context,
                                                 std::chrono::milliseconds share);

// Each browse ends within its context's Timeout plus a small margin (one node-status exchange
// for NetBIOS, which starts none after the deadline) and raises os::EDiscoveryError only when
// it could not send at all.
[[nodiscard]] std::vector<TNeighborSighting> BrowseWsDiscovery(const TBrowseContext& context);
[[nodiscard]] std::vector<TNeighborSighting> BrowseMdns(const TBrowseContext& context);
[[nodiscard]] std::vector<TNeighborSighting> BrowseSsdp(const TBrowseContext& context);
// The wildcard name query on the segment, then a node status to each node that answered for its
// computer name and workgroup; with a server list, the browse list of every workgroup seen.
[[nodiscard]] std::vector<TNeighborSighting> BrowseNetBIOS(const TBrowseContext& context,
                                                           os::INodeStatusTransport& nodeStatus,
                                                           os::IResolver& resolver,
                                                           os::IServerList* serverList);

// Helpers shared by the browses.
[[nodiscard]] std::string NewMessageId(); // "urn:uuid:" and a random version-4 UUID
[[nodiscard]] std::uint16_t NewTransactionId();
// Runs work(i) for i in [0, count) on at most `parallel` threads at a time and waits for all.
// work must not throw.
void RunBounded(std::size_t count, std::size_t parallel,
                const std::function<void(std::size_t)>& work);
// The part of the listen time that one step of a browse may use.
[[nodiscard]] std::chrono::milliseconds Share(std::chrono::milliseconds total, int percent);

} // namespace ostrel::discovery
