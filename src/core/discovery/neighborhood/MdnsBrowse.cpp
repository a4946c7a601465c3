#include "core/discovery/neighborhood/Browse.h"
#include "core/discovery/neighborhood/DnsSd.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <map>
#include <set>

namespace ostrel::discovery {

namespace {

constexpr std::size_t kMaxServiceTypes = 24;

std::string WithoutLocal(std::string name) {
  constexpr std::string_view kLocal = ".local";
  if (name.size() > kLocal.size() && name.ends_with(kLocal))
    name.resize(name.size() - kLocal.size());
  return name;
}

struct TAnswers {
  std::vector<std::pair<net::TIPv4, TDnsMessage>> Messages;
};

TAnswers Ask(const TBrowseContext& context, const std::vector<std::string>& names,
             std::chrono::milliseconds listen) {
  const std::uint16_t id = NewTransactionId();
  os::TDiscoveryQuery query;
  query.Interface = context.Interface;
  query.Group = net::StrToIPv4(kMdnsGroup);
  query.Port = kMdnsPort;
  query.Payload = EncodeDnsQuery(id, names);
  query.Listen = listen;
  query.Sends = 2;
  query.Cancel = context.Cancel;
  TAnswers answers;
  for (const auto& answer : context.Transport.Collect(query)) {
    if (!IsOnInterface(context, answer.From))
      continue;
    auto message = DecodeDnsMessage(answer.Bytes);
    if (message && message->Response && message->Id == id)
      answers.Messages.emplace_back(answer.From, std::move(*message));
  }
  return answers;
}

} // namespace

std::vector<TNeighborSighting> BrowseMdns(const TBrowseContext& context) {
  std::set<std::string> types;
  for (const auto& [from, message] :
       Ask(context, {std::string(kDnsSdServices)}, Share(context.Timeout, 45)).Messages)
    for (const auto& record : message.Records)
      if (record.Type == static_cast<std::uint16_t>(TDnsType::PTR) &&
          record.Name == kDnsSdServices && types.size() < kMaxServiceTypes)
        types.insert(record.Target);

  std::vector<TNeighborSighting> sightings;
  const auto listen = StepTime(context, Share(context.Timeout, 45));
  if (types.empty() || os::IsCancelled(context.Cancel) ||
      listen <= std::chrono::milliseconds::zero())
    return sightings;
  const auto answers = Ask(context, std::vector<std::string>(types.begin(), types.end()), listen);

  // host name -> addresses, instance -> host, across every answer.
  std::map<std::string, std::set<std::uint32_t>> hostAddresses;
  std::map<std::string, std::string> instanceHost;
  for (const auto& [from, message] : answers.Messages)
    for (const auto& record : message.Records) {
      // A record may name any address; only those on the interface's networks are listed.
      if (record.Type == static_cast<std::uint16_t>(TDnsType::A) &&
          IsOnInterface(context, record.Address))
        hostAddresses[record.Name].insert(record.Address.Value);
      else if (record.Type == static_cast<std::uint16_t>(TDnsType::SRV))
        instanceHost[record.Name] = record.Target;
    }
  for (const auto& [from, message] : answers.Messages)
    for (const auto& record : message.Records) {
      if (record.Type != static_cast<std::uint16_t>(TDnsType::PTR) || !types.contains(record.Name))
        continue;
      const TServiceInstance instance = SplitServiceInstance(record.Target);
      TNeighborSighting sighting;
      sighting.Source = TNeighborSource::Mdns;
      sighting.Address = from;
      const auto host = instanceHost.find(record.Target);
      if (host != instanceHost.end()) {
        sighting.Name = WithoutLocal(host->second);
        const auto addresses = hostAddresses.find(host->second);
        // The responder may answer for another host (a proxy); its A record says which.
        if (addresses != hostAddresses.end() && !addresses->second.contains(from.Value))
          sighting.Address = net::TIPv4{*addresses->second.begin()};
      }
      // "labnas" for the host labnas.local says nothing new; "Office Printer" does.
      if (!settings::SameText(instance.Instance, sighting.Name))
        sighting.Description = instance.Instance;
      sightings.push_back(std::move(sighting));
    }
  return sightings;
}

} // namespace ostrel::discovery
