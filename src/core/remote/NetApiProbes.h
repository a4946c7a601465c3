#pragma once

#include "core/model/DateTime.h"
#include "core/os/NetApi.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::remote {

// The Windows "Guest" account, tried without a password when the given login is refused.
inline constexpr const char* kGuestUser = "Guest";

// Opens an IPC$ connection to the host with the login; when that is refused, once more as
// "Guest" without a password in the same domain. The status of the last call, 0 = connected.
std::uint32_t ConnectIPC(os::INetApi& netApi, const std::string& host, const std::string& domain,
                         const std::string& user, const std::string& password);
// Closes the host's IPC$ connection; 0 = closed.
std::uint32_t DisconnectIPC(os::INetApi& netApi, const std::string& host);

struct TServerInfo {
  std::string Comment;
  std::uint32_t VersionMajor = 0;
  std::uint32_t VersionMinor = 0;
  std::uint32_t PlatformId = 0;
  std::uint32_t Type = 0; // server-type bits
};

struct TWkstaInfo {
  std::string ComputerName;
  std::string LanGroup;
  std::uint32_t VersionMajor = 0;
  std::uint32_t VersionMinor = 0;
  std::uint32_t PlatformId = 0;
};

// Server information level 101 of the host (an address or a name); all empty and 0 on failure.
[[nodiscard]] TServerInfo GetServerInfo(os::INetApi& netApi, const std::string& host);
// Workstation information at level 100 or 102; all empty and 0 on failure.
[[nodiscard]] TWkstaInfo GetWkstaInfo(os::INetApi& netApi, const std::string& host,
                                      std::uint32_t level);
// The users logged on at the host, joined by ",": each name once (case-sensitively), without
// machine accounts (a "$" in the name) and names with "__". Empty on failure.
[[nodiscard]] std::string GetLoggedOnUsers(os::INetApi& netApi, const std::string& host);

struct TRemoteTime {
  model::TDateTime Time;     // the host's clock in this machine's local time; 0 when unknown
  std::int64_t UpTimeMs = 0; // ms since the host started; 0 when unknown
};

// The host's time of day, converted from UTC into the local time of this machine.
[[nodiscard]] TRemoteTime GetRemoteTime(os::INetApi& netApi, const std::string& host);

// A UTC calendar time as local time with this machine's time-zone rules; empty when a part is
// out of range.
[[nodiscard]] std::optional<model::TDateTime> UtcPartsToLocal(const model::TDateTimeParts& utc);

} // namespace ostrel::remote
