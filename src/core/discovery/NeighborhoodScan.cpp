#include "core/discovery/NeighborhoodScan.h"

#include "core/devices/NetObjectMerge.h"
#include "core/model/TextHelpers.h"
#include "core/probes/NameResolution.h"
#include "core/scan/ScanTexts.h"

#include <fmt/format.h>

namespace ostrel::discovery {

std::string NeighborhoodScanFinishedText(std::int64_t milliseconds) {
  return fmt::format("Network Neighborhood scan finished ({})",
                     scan::ScanDurationText(milliseconds));
}

std::vector<net::TIPv4> ResolveIPv4(const std::string& name, os::IResolver& resolver) {
  std::vector<net::TIPv4> found;
  for (const auto& text : model::SplitCommaText(probes::GetIPv4AddressesByName(name, resolver)))
    if (!text.empty())
      found.push_back(net::StrToIPv4(text));
  return found;
}

void PutRecordAtAddresses(model::TNetObject record, const std::vector<net::TIPv4>& at,
                          devices::TDeviceList& list, std::vector<std::string>& addresses,
                          const std::function<void(std::int64_t)>& listChanged) {
  for (const net::TIPv4 address : at) {
    record.IPv4 = address;
    record.IPv4Address = net::IPv4ToStr(address);
    addresses.push_back(record.IPv4Address);
    std::int64_t count = 0;
    model::TNetObject stored;
    if (list.FindObject(address, stored)) {
      // The stored fields over the bare record's: only the empty ones take its values.
      model::TNetObject merged = record;
      devices::UpdateNetObject(merged, stored);
      list.AddDevice(-1, merged, false, count);
    } else {
      list.AddDevice(-1, record, false, count);
    }
    if (listChanged)
      listChanged(count);
  }
}

std::vector<std::string>
PutNeighborhoodDevices(const TNetworkWorkgroups& entries, devices::TDeviceList& list,
                       os::IResolver& resolver,
                       const std::function<void(std::int64_t)>& listChanged) {
  std::vector<std::string> addresses;
  for (const auto& entry : entries) {
    model::TNetObject record;
    record.MachineName = entry.Name;
    record.Desc = model::ReplaceString(entry.Description, ";", ",");
    PutRecordAtAddresses(
        record, entry.Addresses.empty() ? ResolveIPv4(entry.Name, resolver) : entry.Addresses, list,
        addresses, listChanged);
  }
  return addresses;
}

} // namespace ostrel::discovery
