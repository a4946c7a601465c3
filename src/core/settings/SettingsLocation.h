#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ostrel::settings {

inline constexpr const char* kCompanyName = "Varlo";
inline constexpr const char* kProductName = "Ostrel";
inline constexpr const char* kAppName = "Ostrel"; // base name of the settings file

// Looks an environment variable up; nullopt when it is not set.
using TEnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The path of the settings file "Ostrel.ini": in the program's own folder when it runs from a
// removable drive, otherwise in $XDG_CONFIG_HOME/Varlo/Ostrel/ (a relative or empty
// XDG_CONFIG_HOME is ignored, as the XDG rules say), by default ~/.config/Varlo/Ostrel/. Raises
// ESettingsFile when neither XDG_CONFIG_HOME nor HOME gives an absolute folder.
[[nodiscard]] std::filesystem::path GetSettingsFilePath(bool isRemovableAppDrive,
                                                        const std::filesystem::path& programFolder,
                                                        const TEnvironmentLookup& environment);

// The same with the process environment.
[[nodiscard]] std::filesystem::path GetSettingsFilePath(bool isRemovableAppDrive,
                                                        const std::filesystem::path& programFolder);

} // namespace ostrel::settings
