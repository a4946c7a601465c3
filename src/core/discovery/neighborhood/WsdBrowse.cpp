#include "core/discovery/neighborhood/Browse.h"
#include "core/discovery/neighborhood/HttpMessage.h"
#include "core/discovery/neighborhood/WsDiscovery.h"

#include <map>
#include <mutex>

namespace ostrel::discovery {

namespace {

constexpr std::size_t kMaxWsdDevices = 64;
constexpr std::size_t kWsdFetches = 8;

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The first XAddr on the host that answered. A device names itself; a peer may not send us to
// another host.
std::optional<THttpUrl> OwnXAddr(const std::vector<std::string>& xaddrs, net::TIPv4 from) {
  for (const auto& xaddr : xaddrs) {
    auto url = ParseHttpUrl(xaddr);
    if (url && url->Host == net::IPv4ToStr(from))
      return url;
  }
  return std::nullopt;
}

struct TFound {
  net::TIPv4 From;
  TWsdMatch Match;
};

} // namespace

std::vector<TNeighborSighting> BrowseWsDiscovery(const TBrowseContext& context) {
  const std::string probeId = NewMessageId();
  os::TDiscoveryQuery probe;
  probe.Interface = context.Interface;
  probe.Group = net::StrToIPv4(kWsdGroup);
  probe.Port = kWsdPort;
  probe.Payload = Bytes(EncodeWsdProbe(probeId));
  probe.Listen = Share(context.Timeout, 45);
  probe.Sends = 2;
  probe.Cancel = context.Cancel;

  // One entry per endpoint; a device answers each copy of the probe.
  std::map<std::string, TFound> found;
  for (const auto& answer : context.Transport.Collect(probe)) {
    const auto matches = IsOnInterface(context, answer.From)
                             ? DecodeWsdMatches(Text(answer.Bytes), probeId)
                             : std::nullopt;
    if (!matches)
      continue;
    for (const auto& match : *matches)
      if (found.size() < kMaxWsdDevices || found.contains(match.Endpoint))
        found.try_emplace(match.Endpoint, TFound{answer.From, match});
  }

  std::vector<TFound> devices;
  for (auto& [endpoint, device] : found)
    devices.push_back(std::move(device));
  std::vector<TNeighborSighting> sightings(devices.size());
  const auto resolveListen = Share(context.Timeout, 20);
  const auto fetchTimeout = Share(context.Timeout, 30);
  RunBounded(devices.size(), kWsdFetches, [&](std::size_t i) {
    TFound& device = devices[i];
    TNeighborSighting& sighting = sightings[i];
    sighting.Address = device.From;
    sighting.Source = TNeighborSource::WSDiscovery;
    try {
      const auto resolveTime = StepTime(context, resolveListen);
      if (device.Match.XAddrs.empty() && !os::IsCancelled(context.Cancel) &&
          resolveTime > std::chrono::milliseconds::zero()) {
        // A ProbeMatch may leave the transport addresses out; the ResolveMatch carries them.
        const std::string resolveId = NewMessageId();
        os::TDiscoveryQuery resolve = probe;
        resolve.Payload = Bytes(EncodeWsdResolve(resolveId, device.Match.Endpoint));
        resolve.Listen = resolveTime;
        resolve.Sends = 1;
        for (const auto& answer : context.Transport.Collect(resolve)) {
          const auto matches = DecodeWsdMatches(Text(answer.Bytes), resolveId);
          if (answer.From == device.From && matches && !matches->empty()) {
            device.Match.XAddrs = matches->front().XAddrs;
            break;
          }
        }
      }
      // The metadata is fetched only from the host that answered, on the interface's networks,
      // within the browse's time. WS-Transfer's Get is a SOAP request and so a POST: the body is
      // fixed, and only the endpoint the device named goes into it.
      const auto url = OwnXAddr(device.Match.XAddrs, device.From);
      const auto fetchTime = StepTime(context, fetchTimeout);
      if (!url || os::IsCancelled(context.Cancel) || fetchTime <= std::chrono::milliseconds::zero())
        return;
      const std::string request =
          EncodeHttpRequest("POST", *url, "application/soap+xml",
                            EncodeWsdGet(NewMessageId(), device.Match.Endpoint));
      const auto reply =
          context.Transport.Fetch(device.From, url->Port, request, fetchTime, context.Cancel);
      const auto http = reply ? DecodeHttpAnswer(*reply) : std::nullopt;
      const auto metadata =
          http && http->Status == 200 ? DecodeWsdMetadata(http->Body) : std::nullopt;
      if (!metadata)
        return;
      const TWsdComputer computer = SplitWsdComputer(metadata->Computer);
      sighting.Name = computer.Name;
      sighting.Workgroup = computer.Workgroup;
      const TDisplayName display = SplitDisplayName(metadata->FriendlyName);
      if (sighting.Name.empty())
        sighting.Name = display.Description.empty() ? std::string{} : display.Name;
      sighting.Description =
          display.Description.empty() ? metadata->FriendlyName : display.Description;
      if (sighting.Description.empty())
        sighting.Description = metadata->ModelName;
    } catch (const std::exception&) {
      // A device whose name cannot be read is still listed by its address.
    }
  });
  return sightings;
}

} // namespace ostrel::discovery
