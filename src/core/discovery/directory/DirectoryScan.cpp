#include "core/discovery/directory/DirectoryScan.h"

#include "core/discovery/NeighborhoodScan.h"
#include "core/scan/ScanTexts.h"

#include <fmt/format.h>

namespace ostrel::discovery {

std::string ADScanFinishedText(std::int64_t milliseconds) {
  return fmt::format("Active Directory scan finished ({})", scan::ScanDurationText(milliseconds));
}

std::vector<std::string>
PutDirectoryDevices(TVarlo_AD& ad, devices::TDeviceList& list, os::IResolver& resolver,
                    const std::function<std::string(const std::string&)>& shortenOSName,
                    const os::TCancelCounter* cancel,
                    const std::function<void(std::int64_t)>& listChanged) {
  ad.RefreshDomain(cancel);
  ad.RefreshComputers(cancel);
  std::vector<std::string> addresses;
  for (const auto& computer : ad.Computers()) {
    if (os::IsCancelled(cancel))
      break;
    const model::TNetObject record = ComputerToNetObject(computer, ad.Domain(), shortenOSName);
    PutRecordAtAddresses(record, ResolveIPv4(record.MachineName, resolver), list, addresses,
                         listChanged);
  }
  return addresses;
}

} // namespace ostrel::discovery
