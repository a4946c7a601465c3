#pragma once

#include "core/os/SystemReaders.h"

#include <cstdint>
#include <string>

namespace ostrel::explorer {

// Texts of the Windows codes the explorer's pages show.

// "Boot", "System", "Automatic", "Manual", "Disabled" for start types 0 to 4; empty otherwise.
[[nodiscard]] std::string StartTypeText(std::uint32_t startType);
// "Stopped" ... "Paused" for service states 1 to 7; empty otherwise.
[[nodiscard]] std::string ServiceStateText(std::uint32_t state);
// The service type of a service-type value; a value that is not exactly one of the known ones
// (a driver or service with other flags) is svcUnknown.
[[nodiscard]] os::TServiceType ServiceTypeFromValue(std::uint32_t value);
[[nodiscard]] std::string ServiceTypeText(os::TServiceType type);
// "Active" ... "Init" for terminal-session states 0 to 9; empty otherwise.
[[nodiscard]] std::string TerminalStateText(std::int32_t state);
// The client operating system a terminal-services client build number stands for.
[[nodiscard]] std::string GetOSNameFromBuild(std::int32_t build);
// "SidTypeUser" ... "SidTypeLabel" for SID kinds 1 to 10; empty otherwise.
[[nodiscard]] std::string SidTypeText(std::uint32_t sidType);
// "Disk", "Print", "Device", "IPC" for share types 0 to 3; empty otherwise.
[[nodiscard]] std::string ShareTypeText(std::uint32_t type);
// Seven letters "RWCXDAP" at their positions for the set permission bits, "-" for the others.
[[nodiscard]] std::string FilePermissionsText(std::uint32_t mode);

} // namespace ostrel::explorer
