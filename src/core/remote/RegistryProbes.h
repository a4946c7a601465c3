#pragma once

#include "core/model/DateTime.h"
#include "core/os/NetApi.h"
#include "core/os/RemoteRegistry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::remote {

// What a host's registry says about its system.
struct TRemoteSystemInfo {
  std::string OS;
  std::string ComputerName;
  model::TDateTime InstallDate; // local time of this machine; 0 when unknown
  std::string Vendor;
  std::string Model;
  std::string BIOS;
  std::string CPU;
};

// Reads the system description from the host's HKEY_LOCAL_MACHINE. True when at least one of
// its keys could be opened; otherwise everything stays empty.
bool GetRemoteSystemInfo(os::IRemoteRegistry& registry, const std::string& host,
                         TRemoteSystemInfo& info);

// The account of the last user hive of HKEY_USERS whose SID the host can name; empty when none.
[[nodiscard]] std::string GetRemoteInteractiveUser(os::IRemoteRegistry& registry,
                                                   const std::string& host);

// A registry install date (seconds since 1970-01-01 UTC) as local time of this machine.
[[nodiscard]] model::TDateTime InstallDateFromUnixSeconds(std::uint32_t seconds);

// A SID as the name of a user hive gives it: "S-1-5-21-..." with the authority read as a
// hexadecimal number and up to eight sub-authorities. Returns the SID's standard text
// ("S-1-5-21-..."), or empty for a name that is not a SID or has fewer than two
// sub-authorities (well-known service accounts such as S-1-5-18, never an interactive user).
[[nodiscard]] std::optional<std::string> UserHiveSid(std::string_view keyName);

} // namespace ostrel::remote
