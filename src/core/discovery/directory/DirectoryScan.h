#pragma once

#include "core/devices/DeviceList.h"
#include "core/discovery/directory/ActiveDirectory.h"
#include "core/os/Resolver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::discovery {

inline constexpr std::string_view kADScanStatus = "Performing Active Directory scan...";
// "Active Directory scan finished (%s)" with the scan duration text.
[[nodiscard]] std::string ADScanFinishedText(std::int64_t milliseconds);

// Reads the domain and its computers, then puts each computer's record once per IPv4 address of
// its name into the list (replacing a record of the same address) and returns the address texts
// for the range scan. A name that does not resolve adds nothing. A directory error propagates
// before the list is touched.
[[nodiscard]] std::vector<std::string>
PutDirectoryDevices(TVarlo_AD& ad, devices::TDeviceList& list, os::IResolver& resolver,
                    const std::function<std::string(const std::string&)>& shortenOSName,
                    const os::TCancelCounter* cancel,
                    const std::function<void(std::int64_t count)>& listChanged = {});

} // namespace ostrel::discovery
