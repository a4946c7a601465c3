#include "core/inventory/InventoryDiff.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace ostrel::inventory {
namespace {

using model::TNetObject;

constexpr std::array<std::string_view, 4> kStateNames = {"unchanged", "new", "changed", "gone"};

// A number the record leaves at 0 is not known, and reads as "".
template <typename TNumber> std::string NumberText(TNumber value) {
  return value == 0 ? std::string() : std::to_string(value);
}

// One compared field: its device-file header name, its group, its text and how the kept record
// takes it over from the old one.
struct TTrackedField {
  std::string_view Name;
  TAskedFields Group;
  bool AnyCase; // names that differ only in case are the same name, as the list's merge keeps them
  std::string (*Text)(const TNetObject&);
  void (*Keep)(TNetObject& target, const TNetObject& source);
};

#define OSTREL_TEXT_FIELD(header, member, group)                                                   \
  TTrackedField {                                                                                  \
    header, group, false, [](const TNetObject& d) { return d.member; },                            \
        [](TNetObject& t, const TNetObject& s) { t.member = s.member; }                            \
  }
#define OSTREL_NAME_FIELD(header, member, group)                                                   \
  TTrackedField {                                                                                  \
    header, group, true, [](const TNetObject& d) { return d.member; },                             \
        [](TNetObject& t, const TNetObject& s) { t.member = s.member; }                            \
  }
#define OSTREL_NUMBER_FIELD(header, member, group)                                                 \
  TTrackedField {                                                                                  \
    header, group, false, [](const TNetObject& d) { return NumberText(d.member); },                \
        [](TNetObject& t, const TNetObject& s) { t.member = s.member; }                            \
  }

// Device-file order. Times, round trips, uptime and the host's clock change with every scan and
// are no change of the device; the NIC vendor follows the MAC.
const std::array kTrackedFields = {
    OSTREL_TEXT_FIELD("IPv4", IPv4Address, kNameFields),
    OSTREL_TEXT_FIELD("IPv6", IPv6Address, kIPv6Fields),
    OSTREL_TEXT_FIELD("MAC", MACAddress, kMACFields),
    OSTREL_NAME_FIELD("Name", Name, kNameFields),
    OSTREL_NAME_FIELD("MachineName", MachineName, kNetBIOSFields),
    OSTREL_NAME_FIELD("Domain", Domain, kNetBIOSFields),
    OSTREL_TEXT_FIELD("User", User, kNetBIOSFields),
    OSTREL_TEXT_FIELD("OS", OS, kDeepFields),
    OSTREL_TEXT_FIELD("Model", Model, kDeepFields),
    OSTREL_TEXT_FIELD("Vendor", Vendor, kDeepFields),
    OSTREL_TEXT_FIELD("BIOS", BIOS, kDeepFields),
    OSTREL_TEXT_FIELD("UUID", UUID, kDeepFields),
    OSTREL_TEXT_FIELD("IDNumber", IDNumber, kDeepFields),
    OSTREL_NUMBER_FIELD("CPUCount", CPUCount, kDeepFields),
    OSTREL_TEXT_FIELD("CPU", CPU, kDeepFields),
    OSTREL_NUMBER_FIELD("CPUFreq", CPUFreq, kDeepFields),
    OSTREL_NUMBER_FIELD("Memory", Memory, kDeepFields),
    OSTREL_NUMBER_FIELD("Flags", Flags, kDeepFields),
    OSTREL_TEXT_FIELD("Description", Desc, kDeepFields),
    OSTREL_TEXT_FIELD("Ports", TCPPorts, kPortFields),
    OSTREL_TEXT_FIELD("Location", Location, kDeepFields),
    OSTREL_TEXT_FIELD("Contact", Contact, kDeepFields),
};

#undef OSTREL_TEXT_FIELD
#undef OSTREL_NAME_FIELD
#undef OSTREL_NUMBER_FIELD

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

} // namespace

std::string_view DeviceStateName(TDeviceState state) {
  return kStateNames.at(static_cast<std::size_t>(state));
}

std::optional<TDeviceState> DeviceStateFromName(std::string_view name) {
  for (std::size_t i = 0; i < kStateNames.size(); ++i) {
    if (kStateNames[i] == name)
      return static_cast<TDeviceState>(i);
  }
  return std::nullopt;
}

TAskedFields AskedFields(const TScanSettings& settings) {
  TAskedFields asked = kNameFields;
  if (settings.IPv6)
    asked |= kIPv6Fields;
  // The deep queries read the logged-on users, computer name and domain too.
  if (settings.NetBIOS || settings.Deep)
    asked |= kNetBIOSFields;
  if (settings.Ports)
    asked |= kPortFields;
  if (settings.Deep)
    asked |= kDeepFields;
  return asked;
}

std::vector<TFieldChange> CompareDevices(const TNetObject& old, const TNetObject& seen,
                                         TAskedFields asked, TNetObject& merged) {
  merged = seen;
  std::vector<TFieldChange> changes;
  for (const auto& field : kTrackedFields) {
    std::string before = field.Text(old);
    std::string now = field.Text(seen);
    if (now.empty() && (asked & field.Group) == 0) {
      field.Keep(merged, old);
      continue;
    }
    if (field.AnyCase && SameIgnoringCase(before, now)) {
      field.Keep(merged, old);
      continue;
    }
    if (before != now)
      changes.push_back({std::string(field.Name), std::move(before), std::move(now)});
  }
  // The vendor of a MAC that the scan did not learn stays with that MAC.
  if (seen.MACAddress.empty())
    merged.MACVendor = old.MACVendor;
  return changes;
}

std::vector<TKnownDevice> KnownDevicesOfList(const std::vector<TNetObject>& devices) {
  std::vector<TKnownDevice> known;
  known.reserve(devices.size());
  std::unordered_set<std::string> keys;
  for (const auto& device : devices) {
    std::string key = IdentifyDevice(device).Key;
    if (keys.contains(key))
      key = AddressNameKey(device);
    if (keys.insert(key).second)
      known.push_back({std::move(key), device, false});
  }
  return known;
}

std::vector<TDeviceOutcome> DiffDevices(const std::vector<TKnownDevice>& known,
                                        const std::vector<TNetObject>& seen,
                                        const std::optional<std::vector<net::TIPv4>>& scanned,
                                        TAskedFields asked) {
  std::unordered_map<std::string, std::size_t> byKey;
  // Address-and-name key -> known devices, in the order of `known`.
  std::unordered_map<std::string, std::vector<std::size_t>> byAddressName;
  for (std::size_t i = 0; i < known.size(); ++i) {
    byKey.emplace(known[i].Key, i);
    byAddressName[AddressNameKey(known[i].Device)].push_back(i);
  }

  std::vector<bool> matched(known.size(), false);
  // A known device of the same address and name that no other seen device took: without a MAC
  // when the scan learnt one, any when the scan learnt none (a cache that forgot it).
  auto matchByAddressName = [&](const TNetObject& device) -> std::optional<std::size_t> {
    const auto found = byAddressName.find(AddressNameKey(device));
    if (found == byAddressName.end())
      return std::nullopt;
    const bool seenMAC = IsKnownMAC(device.MACAddress);
    for (const auto i : found->second) {
      if (!matched[i] && (!seenMAC || !IsKnownMAC(known[i].Device.MACAddress)))
        return i;
    }
    return std::nullopt;
  };

  std::unordered_set<std::string> seenKeys;
  // A key another known device holds, or that an earlier seen device took.
  auto taken = [&](const std::string& key, std::optional<std::size_t> self) {
    const auto found = byKey.find(key);
    return seenKeys.contains(key) || (found != byKey.end() && found->second != self);
  };
  std::vector<TDeviceOutcome> outcomes;
  outcomes.reserve(seen.size());
  for (const auto& device : seen) {
    TDeviceOutcome outcome;
    outcome.Identity = IdentifyDevice(device);
    std::optional<std::size_t> index;
    if (const auto found = byKey.find(outcome.Identity.Key);
        found != byKey.end() && !matched[found->second] && !seenKeys.contains(found->first))
      index = found->second;
    else
      index = matchByAddressName(device);

    if (index) {
      // A device keeps its identity when a scan did not learn its MAC, and when its new one
      // is held by another.
      if (!IsKnownMAC(device.MACAddress) || taken(outcome.Identity.Key, index))
        outcome.Identity = {known[*index].Key, IdentifyDevice(known[*index].Device).RandomMAC};
    } else if (taken(outcome.Identity.Key, std::nullopt)) {
      // Two addresses answering with one card: the second is kept apart by address and name.
      outcome.Identity = {AddressNameKey(device), false};
      if (taken(outcome.Identity.Key, std::nullopt))
        continue; // the same address and name twice in one scan: one device
    }
    seenKeys.insert(outcome.Identity.Key);

    if (!index) {
      outcome.State = TDeviceState::New;
      outcome.Device = device;
    } else {
      matched[*index] = true;
      outcome.Known = index;
      outcome.Changes = CompareDevices(known[*index].Device, device, asked, outcome.Device);
      outcome.State = outcome.Changes.empty() ? TDeviceState::Unchanged : TDeviceState::Changed;
    }
    outcomes.push_back(std::move(outcome));
  }

  std::unordered_set<std::uint32_t> inRange;
  if (scanned) {
    for (const auto address : *scanned)
      inRange.insert(address.Value);
  }
  for (std::size_t i = 0; i < known.size(); ++i) {
    if (matched[i] || known[i].Gone)
      continue;
    if (scanned && !inRange.contains(known[i].Device.IPv4.Value))
      continue;
    TDeviceOutcome outcome;
    outcome.State = TDeviceState::Gone;
    outcome.Identity = {known[i].Key, IdentifyDevice(known[i].Device).RandomMAC};
    outcome.Known = i;
    outcome.Device = known[i].Device;
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

} // namespace ostrel::inventory
