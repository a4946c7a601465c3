#pragma once

#include "core/os/StatusCodes.h"
#include "core/os/Wmi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::explorer::windows {

inline constexpr std::uint32_t kStatusAccessDenied = os::kAccessDenied;
inline constexpr std::uint32_t kStatusNotSupported = os::kNotSupported;
inline constexpr std::uint32_t kStatusInvalidParameter = os::kInvalidParameter;
inline constexpr std::uint32_t kStatusServerUnavailable = os::kServerUnavailable;
inline constexpr std::uint32_t kStatusCallFailed = os::kCallFailed;

// WMI's own error numbers the readers tell apart.
inline constexpr unsigned long kWbemNotFound = 0x80041002UL;
inline constexpr unsigned long kWbemAccessDenied = 0x80041003UL;
inline constexpr unsigned long kWbemInvalidClass = 0x80041010UL;

// Opens root\CIMV2 on the host with the credentials stored for it. Raises os::EWmiError.
[[nodiscard]] std::unique_ptr<os::IWmiServices> ConnectCimv2(os::IWmiLocator& locator,
                                                             const std::string& host);

// Opens root\CIMV2 on the host with the credentials stored for it; null when the locator has none.
[[nodiscard]] std::unique_ptr<os::IWmiServices> OpenCimv2(os::IWmiLocator& locator,
                                                          const std::string& host);

// The Windows status of a host whose WMI cannot be opened: 5 when the credentials were refused,
// else 1722.
[[nodiscard]] std::uint32_t WmiOpenStatus(const os::EWmiError& error);

// The Windows status that tells a failed WMI call: 5 when the credentials or the call were
// refused, `notFound` when the object named does not exist, 50 for a class the host lacks, 1727
// for another error the host answered with, 1722 when the host could not be reached.
[[nodiscard]] std::uint32_t WmiFailureStatus(const os::EWmiError& error,
                                             std::uint32_t notFound = kStatusCallFailed);

// The text of the named property (exact name as WMI spells it); empty when absent or null.
[[nodiscard]] std::string PropertyText(const os::TInstanceProperties& object,
                                       std::string_view name);
// The property as an unsigned number; null when absent, null or not a decimal number.
[[nodiscard]] std::optional<std::uint64_t> PropertyNumber(const os::TInstanceProperties& object,
                                                          std::string_view name);

// An object path as WMI writes references: [\\SERVER\][NAMESPACE:]CLASS.KEY=VALUE[,KEY=VALUE],
// values quoted ("...", with \" and \\ inside) or bare numbers. Key names are kept as written.
struct TObjectPath {
  std::string ClassName;
  std::map<std::string, std::string> Keys;
  // The value of a key, compared without case; empty when the path has no such key.
  [[nodiscard]] std::string Key(std::string_view name) const;
};

// Null for a text that is not an object path of that form.
[[nodiscard]] std::optional<TObjectPath> ParseObjectPath(std::string_view text);

} // namespace ostrel::explorer::windows
