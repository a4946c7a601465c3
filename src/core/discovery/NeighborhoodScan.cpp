#include "core/discovery/NeighborhoodScan.h"

#include "core/model/TextHelpers.h"
#include "core/probes/NameResolution.h"
#include "core/scan/ScanTexts.h"

#include <fmt/format.h>

namespace ostrel::discovery {

std::string NeighborhoodScanFinishedText(std::int64_t milliseconds) {
  return fmt::format("Network Neighborhood scan finished ({})",
                     scan::ScanDurationText(milliseconds));
}

std::vector<std::string>
PutNeighborhoodDevices(const TNetworkWorkgroups& entries, devices::TDeviceList& list,
                       os::IResolver& resolver,
                       const std::function<void(std::int64_t)>& listChanged) {
  std::vector<std::string> addresses;
  for (const auto& entry : entries) {
    std::vector<net::TIPv4> found = entry.Addresses;
    if (found.empty())
      for (const auto& text :
           model::SplitCommaText(probes::GetIPv4AddressesByName(entry.Name, resolver)))
        if (!text.empty())
          found.push_back(net::StrToIPv4(text));
    for (const net::TIPv4 address : found) {
      model::TNetObject record;
      record.MachineName = entry.Name;
      record.Desc = model::ReplaceString(entry.Description, ";", ",");
      record.IPv4 = address;
      record.IPv4Address = net::IPv4ToStr(address);
      addresses.push_back(record.IPv4Address);
      std::int64_t count = 0;
      list.ReplaceDevice(record, count);
      if (listChanged)
        listChanged(count);
    }
  }
  return addresses;
}

} // namespace ostrel::discovery
