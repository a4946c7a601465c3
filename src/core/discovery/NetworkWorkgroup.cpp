#include "core/discovery/NetworkWorkgroup.h"

#include "core/settings/SameText.h"

#include <algorithm>
#include <map>

namespace ostrel::discovery {

namespace {

constexpr std::size_t kMaxNameLength = 255;

int Rank(TNeighborSource source) {
  switch (source) {
  case TNeighborSource::NetBIOS:
    return 0;
  case TNeighborSource::ServerList:
    return 1;
  case TNeighborSource::WSDiscovery:
    return 2;
  case TNeighborSource::Mdns:
    return 3;
  case TNeighborSource::Ssdp:
    return 4;
  }
  return 5;
}

void Absorb(TNetworkWorkgroup& entry, const TNeighborSighting& sighting, int& nameRank,
            int& descriptionRank) {
  const int rank = Rank(sighting.Source);
  if (!sighting.Name.empty() && rank < nameRank) {
    entry.Name = sighting.Name;
    nameRank = rank;
  }
  if (!sighting.Description.empty() && rank < descriptionRank) {
    entry.Description = sighting.Description;
    descriptionRank = rank;
  }
  if (entry.Workgroup.empty())
    entry.Workgroup = sighting.Workgroup;
  entry.Sources |= static_cast<unsigned>(sighting.Source);
}

} // namespace

std::string SourceNames(unsigned sources) {
  static constexpr std::pair<TNeighborSource, std::string_view> kNames[] = {
      {TNeighborSource::WSDiscovery, "wsd"},
      {TNeighborSource::Mdns, "mdns"},
      {TNeighborSource::Ssdp, "ssdp"},
      {TNeighborSource::NetBIOS, "netbios"},
      {TNeighborSource::ServerList, "browse"}};
  std::string text;
  for (const auto& [bit, name] : kNames) {
    if ((sources & static_cast<unsigned>(bit)) == 0)
      continue;
    if (!text.empty())
      text += ',';
    text += name;
  }
  return text;
}

TDisplayName SplitDisplayName(std::string_view displayName) {
  const auto open = displayName.find('(');
  if (open == std::string_view::npos)
    return {std::string(displayName.substr(0, kMaxNameLength)), {}};
  std::string_view name = displayName.substr(open + 1);
  // Only a closing parenthesis is cut off; a name without one keeps its last character.
  if (!name.empty() && name.back() == ')')
    name.remove_suffix(1);
  std::string_view description = displayName.substr(0, open);
  if (!description.empty() && description.back() == ' ')
    description.remove_suffix(1);
  return {std::string(name.substr(0, kMaxNameLength)), std::string(description)};
}

TNetworkWorkgroups MergeSightings(const std::vector<TNeighborSighting>& sightings) {
  struct TSlot {
    TNetworkWorkgroup Entry;
    int NameRank = 99;
    int DescriptionRank = 99;
  };
  std::map<std::uint32_t, TSlot> byAddress;
  std::vector<const TNeighborSighting*> nameOnly;
  for (const auto& sighting : sightings) {
    if (sighting.Address.Value == 0) {
      if (!sighting.Name.empty())
        nameOnly.push_back(&sighting);
      continue;
    }
    TSlot& slot = byAddress[sighting.Address.Value];
    if (slot.Entry.Addresses.empty())
      slot.Entry.Addresses.push_back(sighting.Address);
    Absorb(slot.Entry, sighting, slot.NameRank, slot.DescriptionRank);
  }
  std::vector<TSlot> slots;
  slots.reserve(byAddress.size());
  for (auto& [address, slot] : byAddress)
    slots.push_back(std::move(slot));
  std::vector<TSlot> unnamed; // browse-list names seen on no address
  for (const TNeighborSighting* sighting : nameOnly) {
    bool matched = false;
    for (auto& slot : slots) {
      if (settings::SameText(slot.Entry.Name, sighting->Name)) {
        Absorb(slot.Entry, *sighting, slot.NameRank, slot.DescriptionRank);
        matched = true;
      }
    }
    if (matched)
      continue;
    auto known = std::find_if(unnamed.begin(), unnamed.end(), [&](const TSlot& slot) {
      return settings::SameText(slot.Entry.Name, sighting->Name);
    });
    if (known == unnamed.end())
      known = unnamed.insert(unnamed.end(), TSlot{});
    Absorb(known->Entry, *sighting, known->NameRank, known->DescriptionRank);
  }
  TNetworkWorkgroups result;
  for (auto& slot : slots)
    result.push_back(std::move(slot.Entry));
  for (auto& slot : unnamed)
    result.push_back(std::move(slot.Entry));
  return result;
}

} // namespace ostrel::discovery
