#include "core/settings/SettingsLocation.h"

#include "core/settings/SettingsErrors.h"

#include <cstdlib>

namespace ostrel::settings {

std::filesystem::path GetSettingsFilePath(bool isRemovableAppDrive,
                                          const std::filesystem::path& programFolder,
                                          const TEnvironmentLookup& environment) {
  const std::string fileName = std::string(kAppName) + ".ini";
  if (isRemovableAppDrive) {
    return programFolder / fileName;
  }
  std::filesystem::path base;
  if (const auto xdg = environment("XDG_CONFIG_HOME");
      xdg && std::filesystem::path(*xdg).is_absolute()) {
    base = *xdg;
  } else if (const auto home = environment("HOME");
             home && std::filesystem::path(*home).is_absolute()) {
    base = std::filesystem::path(*home) / ".config";
  } else {
    throw ESettingsFile("Cannot find the folder for the settings file: neither XDG_CONFIG_HOME "
                        "nor HOME names an absolute folder");
  }
  return base / kCompanyName / kProductName / fileName;
}

std::filesystem::path GetSettingsFilePath(bool isRemovableAppDrive,
                                          const std::filesystem::path& programFolder) {
  return GetSettingsFilePath(isRemovableAppDrive, programFolder,
                             [](const char* name) -> std::optional<std::string> {
                               const char* value = std::getenv(name);
                               if (value == nullptr) {
                                 return std::nullopt;
                               }
                               return std::string(value);
                             });
}

} // namespace ostrel::settings
