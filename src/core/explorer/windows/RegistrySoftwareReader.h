#pragma once

#include "core/os/RemoteRegistry.h"
#include "core/os/SystemReaders.h"

#include <string_view>

namespace ostrel::explorer::windows {

// The software a Windows host lists for uninstallation: the sub-keys of HKLM's Uninstall key in
// the native and the 32-bit (WOW6432Node) view, those with a DisplayName, an entry of the 32-bit
// view dropped when the native view holds the same one.
class TRegistrySoftwareReader final : public os::ISoftwareReader {
public:
  explicit TRegistrySoftwareReader(os::IRemoteRegistry& registry) : FRegistry(registry) {}

  // 1722 when the host's registry cannot be reached; a missing Uninstall key is an empty list.
  std::uint32_t GetSoftware(const std::string& host, os::TSoftware& software) override;

private:
  os::IRemoteRegistry& FRegistry;
};

// An InstallDate value (YYYYMMDD): year, month and day from their places, a part that is not a
// number counting as 0; 0 when that is no valid date.
[[nodiscard]] model::TDateTime InstallDateFromText(std::string_view text);

} // namespace ostrel::explorer::windows
