#pragma once

#include "core/os/HostCredentials.h"
#include "core/os/NetApi.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel::platform::linux_os {

// Status of a call whose helper could not be started, died or answered nonsense.
inline constexpr std::uint32_t kNetHelperFailed = 59; // ERROR_UNEXP_NET_ERR
// Status of WkstaUserEnum: Samba's libnetapi has no NetWkstaUserEnum.
inline constexpr std::uint32_t kNetNotSupported = 50; // ERROR_NOT_SUPPORTED

// The helper program beside the running program, else in ../libexec/ostrel; empty when
// neither exists.
[[nodiscard]] std::filesystem::path FindNetApiHelper();

// The network-management calls through Samba's libnetapi, which runs in helper processes
// (ostrel-netapi-helper) and never in this one. Up to MaxHelpers calls run at once, each in
// its own helper; a further caller waits for a free helper within its own deadline. A helper
// that does not answer before the call's deadline is killed (the call returns kNetTimeout)
// and the next call starts a fresh one; one that dies gives kNetHelperFailed.
//
// UseAdd proves the credentials with an authenticated NetServerGetInfo and keeps them in the
// credential store; later calls for that host send its first stored credential with the
// request (over the helper's pipe, never in its arguments or environment). Without one they
// go out anonymously. A server name of the scanning machine itself ("\\.", its own name or
// address) is answered by libnetapi locally, without a logon, so UseAdd cannot prove
// credentials for it. Thread-safe.
class TLinuxNetApi final : public os::INetApi {
public:
  struct TOptions {
    std::filesystem::path HelperPath; // empty: FindNetApiHelper()
    // Per call, pool wait included. libnetapi's own connect and logon can stall 3 to 20 s on
    // a host that takes packets but does not answer; callers pass hosts known to be alive.
    std::chrono::milliseconds Deadline{10000};
    std::size_t MaxHelpers = 4;
  };

  TLinuxNetApi(os::THostCredentials& credentials, TOptions options);
  ~TLinuxNetApi() override;
  TLinuxNetApi(const TLinuxNetApi&) = delete;
  TLinuxNetApi& operator=(const TLinuxNetApi&) = delete;

  std::uint32_t UseAdd(const std::string& host, const std::string& domain, const std::string& user,
                       const std::string& password) override;
  std::uint32_t UseDel(const std::string& host) override;
  std::uint32_t ServerGetInfo101(const std::string& server, os::TServerInfo101& info) override;
  std::uint32_t WkstaGetInfo(const std::string& server, std::uint32_t level,
                             os::TWkstaInfo100& info) override;
  std::uint32_t WkstaUserEnum(const std::string& server, std::vector<std::string>& users) override;
  std::uint32_t RemoteTOD(const std::string& server, os::TTimeOfDayInfo& info) override;
  std::uint32_t ShareEnum(const std::string& server, std::vector<os::TShareInfo1>& entries,
                          std::uint32_t& resumeHandle) override;
  std::uint32_t FileEnum(const std::string& server, std::vector<os::TFileInfo3>& entries,
                         std::uint32_t& resumeHandle) override;
  std::uint32_t FileClose(const std::string& server, std::uint32_t fileId) override;
  // Level 3: libnetapi's levels with a SID (23) lack the logon figures, so the SID is left to
  // the caller (the user's RID and the domain SID of UserModalsGet2).
  std::uint32_t UserEnum(const std::string& server, std::uint32_t filter,
                         std::vector<os::TNetUserInfo>& entries,
                         std::uint32_t& resumeHandle) override;
  std::uint32_t UserModalsGet2(const std::string& server, os::TUserModalsInfo2& info) override;
  std::uint32_t LocalGroupEnum(const std::string& server,
                               std::vector<os::TLocalGroupInfo1>& entries,
                               std::uint32_t& resumeHandle) override;
  std::uint32_t GroupEnum(const std::string& server, std::vector<os::TGroupInfo2>& entries,
                          std::uint32_t& resumeHandle) override;
  std::uint32_t UserGetLocalGroups(const std::string& server, const std::string& user,
                                   std::uint32_t flags, std::vector<std::string>& groups) override;
  std::uint32_t UserGetGroups(const std::string& server, const std::string& user,
                              std::vector<std::string>& groups) override;
  // Samba's libnetapi answers 50 (not supported) for every level of this call.
  std::uint32_t LocalGroupGetMembers(const std::string& server, const std::string& group,
                                     std::vector<std::string>& members,
                                     std::uint32_t& resumeHandle) override;
  std::uint32_t GroupGetUsers(const std::string& server, const std::string& group,
                              std::vector<std::string>& members,
                              std::uint32_t& resumeHandle) override;

  // One request of the helper protocol for `server` with the host's stored credential added;
  // the answer's status, and its "info"/"entries" in `answer`. The calls above and later
  // readers of the same helper go through here.
  std::uint32_t Call(const std::string& server, nlohmann::json request, nlohmann::json& answer);
  // Call, and the "info" object of its answer (kNetHelperFailed when the answer has none).
  std::uint32_t CallForInfo(const std::string& server, nlohmann::json request,
                            nlohmann::json& info);

  // One round of an enumeration op: the rows of its answer's "entries" through `row`, and the
  // resume handle for the next round. Status 0 or os::kNetMoreData, else the failure.
  template <typename T, typename TRow>
  std::uint32_t CallForEntries(const std::string& server, nlohmann::json request,
                               std::vector<T>& entries, std::uint32_t& resumeHandle, TRow row);

  // Helpers running now (idle or busy); for tests.
  [[nodiscard]] std::size_t HelperCount() const;
  // The process ids of the idle helpers; for tests that stop one.
  [[nodiscard]] std::vector<int> IdleHelperIds() const;

private:
  struct THelper;
  std::unique_ptr<THelper> Acquire(const std::string& identity,
                                   std::chrono::steady_clock::time_point end);
  void Release(std::unique_ptr<THelper> helper, bool healthy);
  // Sends a complete request to a helper and reads its answer, within the deadline.
  std::uint32_t Send(const nlohmann::json& request, nlohmann::json& answer);
  std::unique_ptr<THelper> Spawn(const std::string& identity) const;
  void Stop(std::unique_ptr<THelper> helper) const;

  os::THostCredentials& FCredentials;
  TOptions FOptions;
  mutable std::mutex FLock;      // guards FIdle and FRunning
  std::condition_variable FFree; // a helper went idle or away
  std::vector<std::unique_ptr<THelper>> FIdle;
  std::size_t FRunning = 0; // idle and busy helpers
};

} // namespace ostrel::platform::linux_os
