#include "core/discovery/neighborhood/Browse.h"
#include "core/discovery/neighborhood/NetBIOSNameQuery.h"
#include "core/probes/NetBIOS.h"

#include <set>

namespace ostrel::discovery {

namespace {
constexpr std::size_t kMaxNodes = 256;
constexpr std::size_t kNetBIOSQueries = 16;
} // namespace

std::vector<TNeighborSighting> BrowseNetBIOS(const TBrowseContext& context,
                                             os::INodeStatusTransport& nodeStatus,
                                             os::IResolver& resolver, os::IServerList* serverList) {
  const std::uint16_t id = NewTransactionId();
  os::TDiscoveryQuery query;
  query.Interface = context.Interface;
  query.Port = kNetBIOSNamePort; // to the interface's broadcast address
  query.Payload = EncodeNetBIOSNameQuery(id, "*", 0x00);
  query.Listen = Share(context.Timeout, 40);
  query.Sends = 2;
  query.Cancel = context.Cancel;

  std::set<std::uint32_t> nodes;
  for (const auto& answer : context.Transport.Collect(query)) {
    const auto addresses = DecodeNetBIOSNameQueryResponse(answer.Bytes, id);
    if (!addresses)
      continue;
    // The node that answered is the one we can reach; the addresses it lists are its others.
    // Only those on the interface's networks are asked: an answer may name any address.
    if (!IsOnInterface(context, answer.From))
      continue;
    for (const net::TIPv4 address : *addresses)
      if (nodes.size() < kMaxNodes && IsOnInterface(context, address))
        nodes.insert(address.Value);
    if (nodes.size() < kMaxNodes)
      nodes.insert(answer.From.Value);
  }

  const std::vector<std::uint32_t> list(nodes.begin(), nodes.end());
  std::vector<TNeighborSighting> sightings(list.size());
  RunBounded(list.size(), kNetBIOSQueries, [&](std::size_t i) {
    TNeighborSighting& sighting = sightings[i];
    sighting.Address = net::TIPv4{list[i]};
    sighting.Source = TNeighborSource::NetBIOS;
    // No node status starts after the browse's deadline.
    if (os::IsCancelled(context.Cancel) ||
        StepTime(context, context.Timeout) <= std::chrono::milliseconds::zero())
      return;
    try {
      const probes::TNetBIOSInfo info =
          probes::GetNetBIOSInfo(net::IPv4ToStr(sighting.Address), nodeStatus, resolver);
      sighting.Name = info.MachineName;
      sighting.Workgroup = info.Domain;
    } catch (const std::exception&) {
      // Listed by address; the range scan asks again.
    }
  });

  if (serverList != nullptr && !os::IsCancelled(context.Cancel)) {
    std::set<std::string> workgroups;
    for (const auto& sighting : sightings)
      if (!sighting.Workgroup.empty())
        workgroups.insert(sighting.Workgroup);
    for (const auto& workgroup : workgroups) {
      if (os::IsCancelled(context.Cancel) ||
          StepTime(context, context.Timeout) <= std::chrono::milliseconds::zero())
        break;
      std::vector<os::TBrowsedServer> servers;
      if (serverList->ServerEnum(workgroup, servers) != 0)
        continue;
      for (auto& server : servers)
        sightings.push_back(TNeighborSighting{net::TIPv4{}, std::move(server.Name),
                                              std::move(server.Comment), workgroup,
                                              TNeighborSource::ServerList});
    }
  }
  return sightings;
}

} // namespace ostrel::discovery
