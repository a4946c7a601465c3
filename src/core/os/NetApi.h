#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::os {

// Status codes of the network-management calls are the Windows ones (0 success, 5 access
// denied, 53 network path not found, 1326 logon failure, 2114 service not started, ...).
inline constexpr std::uint32_t kNetSuccess = 0;
// Returned by a backend whose call did not finish before its deadline (a silent host).
inline constexpr std::uint32_t kNetTimeout = 1460; // ERROR_TIMEOUT

// Server information level 101.
struct TServerInfo101 {
  std::uint32_t PlatformId = 0;
  std::string Name;
  std::uint32_t VersionMajor = 0;
  std::uint32_t VersionMinor = 0;
  std::uint32_t Type = 0; // server-type bits
  std::string Comment;
};

// Workstation information level 100 (level 102 fills the same fields).
struct TWkstaInfo100 {
  std::uint32_t PlatformId = 0;
  std::string ComputerName;
  std::string LanGroup;
  std::uint32_t VersionMajor = 0;
  std::uint32_t VersionMinor = 0;
};

// A host's time of day, all fields UTC as the host reports them.
struct TTimeOfDayInfo {
  std::uint32_t ElapsedSeconds = 0; // seconds since 1970-01-01
  std::uint32_t MSecs = 0;          // milliseconds since the host started
  std::uint32_t Hours = 0;
  std::uint32_t Mins = 0;
  std::uint32_t Secs = 0;
  std::uint32_t Hunds = 0;
  std::int32_t Timezone = -1; // minutes west of UTC, -1 when unknown
  std::uint32_t TInterval = 0;
  std::uint32_t Day = 0;
  std::uint32_t Month = 0;
  std::uint32_t Year = 0;
  std::uint32_t Weekday = 0;
};

// The Windows network-management calls on a remote host. `server` is a server name in the form
// "\\host" (a name or a dotted address). Every call returns 0 or a Windows status code, blocks at
// most the backend's deadline, and may be called from any thread.
//
// UseAdd stands for an IPC$ connection: it proves the credentials with an authenticated call to
// the host and, when they are accepted, keeps them as the ones later calls for that host use,
// until UseDel. Without such a connection the calls go out anonymously.
class INetApi {
public:
  virtual ~INetApi() = default;
  virtual std::uint32_t UseAdd(const std::string& host, const std::string& domain,
                               const std::string& user, const std::string& password) = 0;
  virtual std::uint32_t UseDel(const std::string& host) = 0;
  virtual std::uint32_t ServerGetInfo101(const std::string& server, TServerInfo101& info) = 0;
  virtual std::uint32_t WkstaGetInfo(const std::string& server, std::uint32_t level,
                                     TWkstaInfo100& info) = 0;
  // Level 1 user names of the sessions logged on at the workstation, as the host lists them.
  virtual std::uint32_t WkstaUserEnum(const std::string& server,
                                      std::vector<std::string>& users) = 0;
  virtual std::uint32_t RemoteTOD(const std::string& server, TTimeOfDayInfo& info) = 0;
};

} // namespace ostrel::os
