#pragma once

#include "core/os/Wmi.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ostrel::remote {

inline constexpr std::string_view kWmiDefaultNamespace = "root\\CIMV2";

// Opens the namespace on the machine (empty: the local one) as the user (empty: the host's
// stored credentials, else anonymous). Never raises: any failure is false and `services` null.
[[nodiscard]] bool WMIConnect(os::IWmiLocator& locator, const std::string& machine,
                              const std::string& user, const std::string& password,
                              const std::string& nameSpace,
                              std::unique_ptr<os::IWmiServices>& services);

// Runs the query: a text that starts with "SELECT" (any case, at its first character) as WQL,
// anything else as a class name whose own instances are listed. Returns the number of objects,
// -1 without services. Errors of the query reach the caller (os::EWmiError).
int WMIQuery(os::IWmiServices* services, const std::string& query, os::TInstances& instances);

// The value of the named property (any case) of object `objectIndex`, trimmed. A value that
// holds "|" is an array: element `elementIndex` of its non-empty pieces is taken. Empty when the
// object, property or element does not exist.
[[nodiscard]] std::string WMIGetValue(const os::TInstances& instances, std::string_view name,
                                      std::size_t objectIndex = 0, std::size_t elementIndex = 0);

// Closes the connection; never raises.
void WMIDisconnect(std::unique_ptr<os::IWmiServices>& services) noexcept;

} // namespace ostrel::remote
