#include "core/discovery/NeighborhoodBrowser.h"

#include "core/discovery/neighborhood/Browse.h"

#include <array>
#include <mutex>
#include <optional>

namespace ostrel::discovery {

TNetworkWorkgroups TNeighborhoodBrowser::Browse(const TNeighborhoodOptions& options) {
  if (options.Interface.empty())
    throw os::EDiscoveryError("choose the network interface to ask on");
  const TBrowseContext context{FTransport,
                               options.Interface,
                               options.Timeout,
                               options.Cancel,
                               FTransport.Networks(options.Interface),
                               std::chrono::steady_clock::now() + options.Timeout};
  using TBrowse = std::function<std::vector<TNeighborSighting>()>;
  const std::array<std::pair<std::string, TBrowse>, 4> protocols = {{
      {"WS-Discovery", [&] { return BrowseWsDiscovery(context); }},
      {"mDNS", [&] { return BrowseMdns(context); }},
      {"SSDP", [&] { return BrowseSsdp(context); }},
      {"NetBIOS", [&] { return BrowseNetBIOS(context, FNodeStatus, FResolver, FServerList); }},
  }};

  std::mutex lock; // guards the three below
  std::vector<TNeighborSighting> sightings;
  std::optional<std::string> failure;
  int done = 0;
  RunBounded(protocols.size(), protocols.size(), [&](std::size_t i) {
    std::vector<TNeighborSighting> found;
    std::optional<std::string> error;
    try {
      found = protocols[i].second();
    } catch (const std::exception& caught) {
      error = caught.what();
    }
    int finished = 0;
    {
      const std::lock_guard guard(lock);
      sightings.insert(sightings.end(), found.begin(), found.end());
      if (error && !failure)
        failure = error;
      finished = ++done;
    }
    if (options.Progress)
      options.Progress(finished, static_cast<int>(protocols.size()), protocols[i].first);
  });
  if (failure && sightings.empty())
    throw os::EDiscoveryError(*failure);
  return MergeSightings(sightings);
}

} // namespace ostrel::discovery
