#include "core/discovery/neighborhood/Browse.h"
#include "core/discovery/neighborhood/HttpMessage.h"
#include "core/discovery/neighborhood/Ssdp.h"

#include <map>

namespace ostrel::discovery {

namespace {
constexpr std::size_t kMaxSsdpDevices = 64;
constexpr std::size_t kSsdpFetches = 8;
} // namespace

std::vector<TNeighborSighting> BrowseSsdp(const TBrowseContext& context) {
  os::TDiscoveryQuery search;
  search.Interface = context.Interface;
  search.Group = net::StrToIPv4(kSsdpGroup);
  search.Port = kSsdpPort;
  const std::string text = EncodeSsdpSearch(1);
  search.Payload.assign(text.begin(), text.end());
  search.Listen = Share(context.Timeout, 55);
  search.Sends = 2;
  search.Cancel = context.Cancel;

  // One device per address: its first answer that has a description on that same host.
  std::map<std::uint32_t, TSsdpAnswer> devices;
  for (const auto& answer : context.Transport.Collect(search)) {
    const auto decoded = DecodeSsdpAnswer(
        std::string_view(reinterpret_cast<const char*>(answer.Bytes.data()), answer.Bytes.size()));
    if (!decoded || !IsOnInterface(context, answer.From) ||
        (devices.size() >= kMaxSsdpDevices && !devices.contains(answer.From.Value)))
      continue;
    auto [slot, added] = devices.try_emplace(answer.From.Value, *decoded);
    const auto url = ParseHttpUrl(decoded->Location);
    if (!added && slot->second.Location.empty() && url && url->Host == net::IPv4ToStr(answer.From))
      slot->second = *decoded;
  }

  std::vector<std::pair<std::uint32_t, TSsdpAnswer>> list(devices.begin(), devices.end());
  std::vector<TNeighborSighting> sightings(list.size());
  const auto fetchTimeout = Share(context.Timeout, 35);
  RunBounded(list.size(), kSsdpFetches, [&](std::size_t i) {
    const auto& [address, answer] = list[i];
    TNeighborSighting& sighting = sightings[i];
    sighting.Address = net::TIPv4{address};
    sighting.Source = TNeighborSource::Ssdp;
    sighting.Description = answer.Server;
    try {
      const auto url = ParseHttpUrl(answer.Location);
      // Descriptions are read only from the host that answered (on the interface's networks),
      // by GET, at most kMaxFetchBytes, within the browse's time.
      const auto fetchTime = StepTime(context, fetchTimeout);
      if (!url || url->Host != net::IPv4ToStr(sighting.Address) ||
          os::IsCancelled(context.Cancel) || fetchTime <= std::chrono::milliseconds::zero())
        return;
      const auto reply = context.Transport.Fetch(sighting.Address, url->Port,
                                                 EncodeHttpRequest("GET", *url, "", ""), fetchTime,
                                                 context.Cancel);
      const auto http = reply ? DecodeHttpAnswer(*reply) : std::nullopt;
      const auto device =
          http && http->Status == 200 ? DecodeUpnpDescription(http->Body) : std::nullopt;
      if (!device)
        return;
      const TDisplayName display = SplitDisplayName(device->FriendlyName);
      if (!display.Description.empty()) {
        sighting.Name = display.Name;
        sighting.Description = display.Description;
      } else if (!device->FriendlyName.empty()) {
        sighting.Description = device->FriendlyName;
      } else if (!device->ModelName.empty()) {
        sighting.Description = device->ModelName;
      }
    } catch (const std::exception&) {
      // The device stays listed with what its answer said.
    }
  });
  return sightings;
}

} // namespace ostrel::discovery
