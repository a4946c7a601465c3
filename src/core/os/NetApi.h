#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::os {

// Status codes of the network-management calls are the Windows ones (0 success, 5 access
// denied, 53 network path not found, 1326 logon failure, 2114 service not started, ...).
inline constexpr std::uint32_t kNetSuccess = 0;
// Returned by a backend whose call did not finish before its deadline (a silent host).
inline constexpr std::uint32_t kNetTimeout = 1460; // ERROR_TIMEOUT
// An enumeration round that has more entries to give: call again with the resume handle.
inline constexpr std::uint32_t kNetMoreData = 234; // ERROR_MORE_DATA
// A call this backend does not offer.
inline constexpr std::uint32_t kNetCallNotSupported = 50; // ERROR_NOT_SUPPORTED
// A time of the user records that never comes (an account that never expires).
inline constexpr std::uint32_t kNetTimeNever = 0xFFFFFFFF; // TIMEQ_FOREVER
// The account-type filter of UserEnum that lists normal user accounts.
inline constexpr std::uint32_t kFilterNormalAccount = 2;
// The flag of UserGetLocalGroups that adds the groups a user belongs to through other groups.
inline constexpr std::uint32_t kLocalGroupsIndirect = 1;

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

// Share information level 1.
struct TShareInfo1 {
  std::string NetName;
  std::uint32_t Type = 0; // share type with its special (0x80000000) and temporary flags
  std::string Remark;
  friend bool operator==(const TShareInfo1&, const TShareInfo1&) = default;
};

// File information level 3: one file a client holds open on the server.
struct TFileInfo3 {
  std::uint32_t Id = 0;
  std::uint32_t Permissions = 0;
  std::uint32_t NumLocks = 0;
  std::string PathName;
  std::string UserName;
  friend bool operator==(const TFileInfo3&, const TFileInfo3&) = default;
};

// A security identifier in its parts.
struct TSid {
  std::uint8_t Revision = 1;
  std::uint64_t Authority = 0; // the six bytes of the identifier authority, big-endian
  std::vector<std::uint32_t> SubAuthorities;
  friend bool operator==(const TSid&, const TSid&) = default;
};

// A user account as user information level 3 gives it (level 4 adds the SID). Times count
// seconds since 1970-01-01 UTC; AcctExpires is 0xFFFFFFFF when the account never expires.
struct TNetUserInfo {
  std::string Name;
  std::string FullName;
  std::string Comment; // the administrator's comment
  std::uint32_t Flags = 0;
  std::uint32_t LastLogon = 0;
  std::uint32_t LastLogoff = 0;
  std::uint32_t AcctExpires = kNetTimeNever;
  std::uint32_t NumLogons = 0;
  std::uint32_t UserId = 0; // the relative identifier within the account domain
  std::optional<TSid> Sid;  // empty when the level read carries no SID
  friend bool operator==(const TNetUserInfo&, const TNetUserInfo&) = default;
};

// Local group information level 1.
struct TLocalGroupInfo1 {
  std::string Name;
  std::string Comment;
  friend bool operator==(const TLocalGroupInfo1&, const TLocalGroupInfo1&) = default;
};

// Global group information level 2.
struct TGroupInfo2 {
  std::string Name;
  std::string Comment;
  std::uint32_t GroupId = 0; // the relative identifier within the account domain
  std::uint32_t Attributes = 0;
  friend bool operator==(const TGroupInfo2&, const TGroupInfo2&) = default;
};

// User-modals information level 2: the machine's account domain.
struct TUserModalsInfo2 {
  std::string DomainName;
  std::optional<TSid> DomainId;
  friend bool operator==(const TUserModalsInfo2&, const TUserModalsInfo2&) = default;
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

  // The enumerations below are single rounds, as on Windows: they fill `entries` (emptied
  // first) and return 0 when the list is complete, kNetMoreData when another round with the
  // updated `resumeHandle` (0 for the first round) gives more, or a failure status. A backend
  // without a call answers kNetCallNotSupported.
  virtual std::uint32_t ShareEnum(const std::string& server, std::vector<TShareInfo1>& entries,
                                  std::uint32_t& resumeHandle) {
    return NotSupported(server, entries, resumeHandle);
  }
  // Every open file of the server, for any base path and user.
  virtual std::uint32_t FileEnum(const std::string& server, std::vector<TFileInfo3>& entries,
                                 std::uint32_t& resumeHandle) {
    return NotSupported(server, entries, resumeHandle);
  }
  virtual std::uint32_t FileClose(const std::string& server, std::uint32_t fileId) {
    static_cast<void>(server);
    static_cast<void>(fileId);
    return kNetCallNotSupported;
  }
  virtual std::uint32_t UserEnum(const std::string& server, std::uint32_t filter,
                                 std::vector<TNetUserInfo>& entries, std::uint32_t& resumeHandle) {
    static_cast<void>(filter);
    return NotSupported(server, entries, resumeHandle);
  }
  virtual std::uint32_t UserModalsGet2(const std::string& server, TUserModalsInfo2& info) {
    static_cast<void>(server);
    info = {};
    return kNetCallNotSupported;
  }
  virtual std::uint32_t LocalGroupEnum(const std::string& server,
                                       std::vector<TLocalGroupInfo1>& entries,
                                       std::uint32_t& resumeHandle) {
    return NotSupported(server, entries, resumeHandle);
  }
  virtual std::uint32_t GroupEnum(const std::string& server, std::vector<TGroupInfo2>& entries,
                                  std::uint32_t& resumeHandle) {
    return NotSupported(server, entries, resumeHandle);
  }
  // Level 0 names of the local groups of a user; `flags` kLocalGroupsIndirect adds indirect ones.
  virtual std::uint32_t UserGetLocalGroups(const std::string& server, const std::string& user,
                                           std::uint32_t flags, std::vector<std::string>& groups) {
    static_cast<void>(user);
    static_cast<void>(flags);
    std::uint32_t none = 0;
    return NotSupported(server, groups, none);
  }
  // Level 0 names of the global groups of a user.
  virtual std::uint32_t UserGetGroups(const std::string& server, const std::string& user,
                                      std::vector<std::string>& groups) {
    static_cast<void>(user);
    std::uint32_t none = 0;
    return NotSupported(server, groups, none);
  }
  // Level 3 members of a local group, each "DOMAIN\name"; one round.
  virtual std::uint32_t LocalGroupGetMembers(const std::string& server, const std::string& group,
                                             std::vector<std::string>& members,
                                             std::uint32_t& resumeHandle) {
    static_cast<void>(group);
    return NotSupported(server, members, resumeHandle);
  }
  // Level 0 members of a global group; one round.
  virtual std::uint32_t GroupGetUsers(const std::string& server, const std::string& group,
                                      std::vector<std::string>& members,
                                      std::uint32_t& resumeHandle) {
    static_cast<void>(group);
    return NotSupported(server, members, resumeHandle);
  }

private:
  template <typename T>
  static std::uint32_t NotSupported(const std::string& server, std::vector<T>& entries,
                                    std::uint32_t& resumeHandle) {
    static_cast<void>(server);
    static_cast<void>(resumeHandle);
    entries.clear();
    return kNetCallNotSupported;
  }
};

} // namespace ostrel::os
