#include "platform/linux/LinuxNetApi.h"

#include "platform/linux/Deadline.h"
#include "platform/linux/FileDescriptor.h"
#include "platform/linux/NetApiPipe.h"
#include "platform/linux/NetApiProtocol.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

namespace ostrel::platform::linux_os {

using nlohmann::json;
using TClock = std::chrono::steady_clock;

struct TLinuxNetApi::THelper {
  pid_t Pid = -1;
  TFileDescriptor Requests; // our end of the helper's descriptor 3
  TFileDescriptor Answers;  // our end of the helper's descriptor 4
  std::string Identity;     // the credentials its libnetapi context was last given
};

namespace {

// The host part of "\\host" (or of "host"); empty for the local machine ("\\." or nothing),
// which the helper then asks without a server name.
std::string HostOf(const std::string& server) {
  const auto start = server.find_first_not_of('\\');
  if (start == std::string::npos || server.substr(start) == ".")
    return {};
  return server.substr(start);
}

// What tells one set of credentials from another in a helper; libnetapi keeps connections
// per context, so a helper is only reused for requests with the same credentials.
std::string IdentityOf(const json& request) {
  return request.value("domain", std::string()) + '\n' + request.value("user", std::string()) +
         '\n' + request.value("password", std::string());
}

// The helper's answers are read by type, never trusted: a field that is missing, of another
// type or out of range reads as its default (json::value would raise for another type, and
// get<> would cut a number down to size).
template <typename TNumber> TNumber Number(const json& info, const char* key, TNumber fallback) {
  const auto found = info.find(key);
  if (found == info.end() || !found->is_number_integer())
    return fallback;
  if (found->is_number_unsigned()) {
    const auto number = found->get<std::uint64_t>();
    return std::in_range<TNumber>(number) ? static_cast<TNumber>(number) : fallback;
  }
  const auto number = found->get<std::int64_t>();
  return std::in_range<TNumber>(number) ? static_cast<TNumber>(number) : fallback;
}

std::uint32_t U32(const json& info, const char* key) {
  return Number<std::uint32_t>(info, key, 0U);
}

std::string Str(const json& info, const char* key) {
  const auto found = info.find(key);
  return found != info.end() && found->is_string() ? found->get<std::string>() : std::string();
}

const json& Member(const json& info, const char* key) {
  static const json kNull;
  const auto found = info.find(key);
  return found != info.end() ? *found : kNull;
}

// libnetapi turns the "never" of an account's expiry (and an unset last logoff) into this
// largest time it can express as seconds since 1970.
constexpr std::uint32_t kLibNetApiNever = 2085923199;

std::uint32_t NeverAs(std::uint32_t seconds, std::uint32_t never) {
  return seconds == kLibNetApiNever || seconds == os::kNetTimeNever ? never : seconds;
}

std::optional<os::TSid> SidOf(const json& value) {
  if (!value.is_object())
    return std::nullopt;
  os::TSid sid;
  sid.Revision = Number<std::uint8_t>(value, "revision", 1);
  sid.Authority = Number<std::uint64_t>(value, "authority", 0);
  const json& subs = Member(value, "subs");
  if (!subs.is_array())
    return sid;
  for (const auto& sub : subs)
    if (sub.is_number_unsigned() && sub.get<std::uint64_t>() <= 0xFFFFFFFFU)
      sid.SubAuthorities.push_back(sub.get<std::uint32_t>());
  return sid;
}

} // namespace

std::filesystem::path FindNetApiHelper() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return {};
  const auto dir = self.parent_path();
  for (const auto& candidate :
       {dir / "ostrel-netapi-helper", dir / ".." / "libexec" / "ostrel" / "ostrel-netapi-helper"})
    if (::access(candidate.c_str(), X_OK) == 0)
      return candidate.lexically_normal();
  return {};
}

TLinuxNetApi::TLinuxNetApi(os::THostCredentials& credentials, TOptions options)
    : FCredentials(credentials), FOptions(std::move(options)) {
  if (FOptions.HelperPath.empty())
    FOptions.HelperPath = FindNetApiHelper();
  FOptions.MaxHelpers = std::max<std::size_t>(FOptions.MaxHelpers, 1);
}

TLinuxNetApi::~TLinuxNetApi() {
  std::unique_lock lock(FLock);
  // Callers still inside a call hold their helpers; none may be left when the pool goes.
  FFree.wait(lock, [this] { return FRunning == FIdle.size(); });
  auto idle = std::move(FIdle);
  lock.unlock();
  for (auto& helper : idle)
    Stop(std::move(helper));
}

std::unique_ptr<TLinuxNetApi::THelper> TLinuxNetApi::Spawn(const std::string& identity) const {
  if (FOptions.HelperPath.empty())
    return nullptr;
  std::array<int, 2> requests{-1, -1};
  std::array<int, 2> answers{-1, -1};
  if (::pipe2(requests.data(), O_CLOEXEC) != 0)
    return nullptr;
  TFileDescriptor requestRead(requests[0]);
  TFileDescriptor requestWrite(requests[1]);
  if (::pipe2(answers.data(), O_CLOEXEC) != 0)
    return nullptr;
  TFileDescriptor answerRead(answers[0]);
  TFileDescriptor answerWrite(answers[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, requestRead.Get(), kHelperRequestFd);
  posix_spawn_file_actions_adddup2(&actions, answerWrite.Get(), kHelperAnswerFd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A session of its own: no controlling terminal for the library to prompt on, and no
  // terminal signal reaches it.
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const std::string program = FOptions.HelperPath.string();
  std::array<char*, 2> argv{const_cast<char*>(program.c_str()), nullptr};
  // No credentials and no user name in the environment: libnetapi would pick them up.
  std::array<char*, 3> envp{const_cast<char*>("PATH=/usr/sbin:/usr/bin:/sbin:/bin"),
                            const_cast<char*>("LC_ALL=C"), nullptr};
  pid_t pid = -1;
  const int failed =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0)
    return nullptr;
  auto helper = std::make_unique<THelper>();
  helper->Pid = pid;
  helper->Requests = std::move(requestWrite);
  helper->Answers = std::move(answerRead);
  helper->Identity = identity;
  return helper;
}

void TLinuxNetApi::Stop(std::unique_ptr<THelper> helper) const {
  if (!helper || helper->Pid <= 0)
    return;
  ::kill(helper->Pid, SIGKILL);
  helper->Requests.Reset();
  helper->Answers.Reset();
  while (::waitpid(helper->Pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

std::unique_ptr<TLinuxNetApi::THelper> TLinuxNetApi::Acquire(const std::string& identity,
                                                             TClock::time_point end) {
  std::unique_ptr<THelper> other;
  {
    std::unique_lock lock(FLock);
    const bool got = FFree.wait_until(
        lock, end, [this] { return !FIdle.empty() || FRunning < FOptions.MaxHelpers; });
    if (!got)
      return nullptr;
    // A helper that died while idle is reaped and its place freed.
    std::erase_if(FIdle, [this](auto& helper) {
      if (::waitpid(helper->Pid, nullptr, WNOHANG) != helper->Pid)
        return false;
      --FRunning;
      return true;
    });
    const auto same = std::find_if(FIdle.begin(), FIdle.end(), [&](const auto& helper) {
      return helper->Identity == identity;
    });
    if (same != FIdle.end()) {
      auto helper = std::move(*same);
      FIdle.erase(same);
      return helper;
    }
    if (FRunning >= FOptions.MaxHelpers) {
      // Every helper is idle with other credentials: replace the oldest.
      other = std::move(FIdle.front());
      FIdle.erase(FIdle.begin());
    } else {
      ++FRunning;
    }
  }
  Stop(std::move(other));
  auto helper = Spawn(identity);
  if (!helper) {
    const std::scoped_lock lock(FLock);
    --FRunning;
    FFree.notify_one();
  }
  return helper;
}

void TLinuxNetApi::Release(std::unique_ptr<THelper> helper, bool healthy) {
  if (!healthy)
    Stop(std::move(helper));
  const std::scoped_lock lock(FLock);
  if (healthy)
    FIdle.push_back(std::move(helper));
  else
    --FRunning;
  FFree.notify_one();
}

std::uint32_t TLinuxNetApi::Send(const json& request, json& answer) {
  const TDeadline deadline(FOptions.Deadline);
  // The pool's own wait counts against the same deadline.
  auto helper = Acquire(IdentityOf(request), deadline.End());
  if (!helper)
    return deadline.Passed() ? os::kNetTimeout : kNetHelperFailed;
  std::optional<json> reply;
  if (WriteHelperMessage(helper->Requests.Get(), request, deadline))
    reply = ReadHelperMessage(helper->Answers.Get(), deadline);
  if (!reply || !(*reply)["status"].is_number_unsigned() ||
      (*reply)["status"].get<std::uint64_t>() > 0xFFFFFFFFU) {
    const bool late = deadline.Passed();
    Release(std::move(helper), false);
    return late ? os::kNetTimeout : kNetHelperFailed;
  }
  Release(std::move(helper), true);
  answer = std::move(*reply);
  return answer["status"].get<std::uint32_t>();
}

std::uint32_t TLinuxNetApi::Call(const std::string& server, json request, json& answer) {
  const auto host = HostOf(server);
  request["server"] = host;
  if (const auto credential = FCredentials.First(host)) {
    request["domain"] = credential->Domain;
    request["user"] = credential->User;
    request["password"] = credential->Password;
  }
  return Send(request, answer);
}

std::uint32_t TLinuxNetApi::UseAdd(const std::string& host, const std::string& domain,
                                   const std::string& user, const std::string& password) {
  const auto name = HostOf(host);
  // The credentials under test go with this request only; they are stored once accepted.
  const json request = {{"op", "ServerGetInfo"}, {"level", 101}, {"server", name},
                        {"domain", domain},      {"user", user}, {"password", password}};
  json answer;
  const auto status = Send(request, answer);
  if (status == os::kNetSuccess)
    FCredentials.Add(name, {domain, user, password});
  return status;
}

std::uint32_t TLinuxNetApi::UseDel(const std::string& host) {
  FCredentials.RemoveAll(HostOf(host));
  return os::kNetSuccess;
}

std::uint32_t TLinuxNetApi::CallForInfo(const std::string& server, json request, json& info) {
  json answer;
  const auto status = Call(server, std::move(request), answer);
  if (status != os::kNetSuccess)
    return status;
  info = std::move(answer["info"]);
  return info.is_object() ? status : kNetHelperFailed;
}

std::uint32_t TLinuxNetApi::ServerGetInfo101(const std::string& server, os::TServerInfo101& info) {
  info = {};
  json fields;
  const auto status = CallForInfo(server, {{"op", "ServerGetInfo"}, {"level", 101}}, fields);
  if (status != os::kNetSuccess)
    return status;
  info.PlatformId = U32(fields, "platform_id");
  info.Name = Str(fields, "name");
  info.VersionMajor = U32(fields, "version_major");
  info.VersionMinor = U32(fields, "version_minor");
  info.Type = U32(fields, "type");
  info.Comment = Str(fields, "comment");
  return status;
}

std::uint32_t TLinuxNetApi::WkstaGetInfo(const std::string& server, std::uint32_t level,
                                         os::TWkstaInfo100& info) {
  info = {};
  json fields;
  const auto status = CallForInfo(server, {{"op", "WkstaGetInfo"}, {"level", level}}, fields);
  if (status != os::kNetSuccess)
    return status;
  info.PlatformId = U32(fields, "platform_id");
  info.ComputerName = Str(fields, "computer_name");
  info.LanGroup = Str(fields, "lan_group");
  info.VersionMajor = U32(fields, "version_major");
  info.VersionMinor = U32(fields, "version_minor");
  return status;
}

std::uint32_t TLinuxNetApi::WkstaUserEnum(const std::string&, std::vector<std::string>& users) {
  users.clear();
  return kNetNotSupported;
}

std::uint32_t TLinuxNetApi::RemoteTOD(const std::string& server, os::TTimeOfDayInfo& info) {
  info = {};
  json fields;
  const auto status = CallForInfo(server, {{"op", "RemoteTOD"}}, fields);
  if (status != os::kNetSuccess)
    return status;
  info.ElapsedSeconds = U32(fields, "elapsedt");
  info.MSecs = U32(fields, "msecs");
  info.Hours = U32(fields, "hours");
  info.Mins = U32(fields, "mins");
  info.Secs = U32(fields, "secs");
  info.Hunds = U32(fields, "hunds");
  info.Timezone = Number<std::int32_t>(fields, "timezone", -1);
  info.TInterval = U32(fields, "tinterval");
  info.Day = U32(fields, "day");
  info.Month = U32(fields, "month");
  info.Year = U32(fields, "year");
  info.Weekday = U32(fields, "weekday");
  return status;
}

template <typename T, typename TRow>
std::uint32_t TLinuxNetApi::CallForEntries(const std::string& server, json request,
                                           std::vector<T>& entries, std::uint32_t& resumeHandle,
                                           TRow row) {
  entries.clear();
  request["resume"] = resumeHandle;
  json answer;
  const auto status = Call(server, std::move(request), answer);
  if (status != os::kNetSuccess && status != os::kNetMoreData)
    return status;
  const auto& rows = answer["entries"];
  if (!rows.is_array())
    return kNetHelperFailed;
  for (const auto& fields : rows)
    if (fields.is_object())
      entries.push_back(row(fields));
  resumeHandle = U32(answer, "resume");
  return status;
}

std::uint32_t TLinuxNetApi::ShareEnum(const std::string& server,
                                      std::vector<os::TShareInfo1>& entries,
                                      std::uint32_t& resumeHandle) {
  return CallForEntries(
      server, {{"op", "ShareEnum"}, {"level", 1}}, entries, resumeHandle, [](const json& fields) {
        return os::TShareInfo1{Str(fields, "name"), U32(fields, "type"), Str(fields, "remark")};
      });
}

std::uint32_t TLinuxNetApi::FileEnum(const std::string& server,
                                     std::vector<os::TFileInfo3>& entries,
                                     std::uint32_t& resumeHandle) {
  return CallForEntries(
      server, {{"op", "FileEnum"}, {"level", 3}}, entries, resumeHandle, [](const json& fields) {
        return os::TFileInfo3{U32(fields, "id"), U32(fields, "permissions"),
                              U32(fields, "num_locks"), Str(fields, "path"), Str(fields, "user")};
      });
}

std::uint32_t TLinuxNetApi::FileClose(const std::string& server, std::uint32_t fileId) {
  json answer;
  return Call(server, {{"op", "FileClose"}, {"id", fileId}}, answer);
}

std::uint32_t TLinuxNetApi::UserEnum(const std::string& server, std::uint32_t filter,
                                     std::vector<os::TNetUserInfo>& entries,
                                     std::uint32_t& resumeHandle) {
  return CallForEntries(server, {{"op", "UserEnum"}, {"level", 3}, {"filter", filter}}, entries,
                        resumeHandle, [](const json& fields) {
                          os::TNetUserInfo user;
                          user.Name = Str(fields, "name");
                          user.FullName = Str(fields, "full_name");
                          user.Comment = Str(fields, "comment");
                          user.Flags = U32(fields, "flags");
                          user.LastLogon = NeverAs(U32(fields, "last_logon"), 0);
                          user.LastLogoff = NeverAs(U32(fields, "last_logoff"), 0);
                          user.AcctExpires =
                              NeverAs(U32(fields, "acct_expires"), os::kNetTimeNever);
                          user.NumLogons = U32(fields, "num_logons");
                          user.UserId = U32(fields, "user_id");
                          user.Sid = SidOf(Member(fields, "sid"));
                          return user;
                        });
}

std::uint32_t TLinuxNetApi::UserModalsGet2(const std::string& server, os::TUserModalsInfo2& info) {
  info = {};
  json fields;
  const auto status = CallForInfo(server, {{"op", "UserModalsGet"}, {"level", 2}}, fields);
  if (status != os::kNetSuccess)
    return status;
  info.DomainName = Str(fields, "domain_name");
  info.DomainId = SidOf(Member(fields, "domain_id"));
  return status;
}

std::uint32_t TLinuxNetApi::LocalGroupEnum(const std::string& server,
                                           std::vector<os::TLocalGroupInfo1>& entries,
                                           std::uint32_t& resumeHandle) {
  return CallForEntries(server, {{"op", "LocalGroupEnum"}, {"level", 1}}, entries, resumeHandle,
                        [](const json& fields) {
                          return os::TLocalGroupInfo1{Str(fields, "name"), Str(fields, "comment")};
                        });
}

std::uint32_t TLinuxNetApi::GroupEnum(const std::string& server,
                                      std::vector<os::TGroupInfo2>& entries,
                                      std::uint32_t& resumeHandle) {
  return CallForEntries(
      server, {{"op", "GroupEnum"}, {"level", 2}}, entries, resumeHandle, [](const json& fields) {
        return os::TGroupInfo2{Str(fields, "name"), Str(fields, "comment"), U32(fields, "group_id"),
                               U32(fields, "attributes")};
      });
}

namespace {
std::string NameOf(const json& fields) {
  return Str(fields, "name");
}
} // namespace

std::uint32_t TLinuxNetApi::UserGetLocalGroups(const std::string& server, const std::string& user,
                                               std::uint32_t flags,
                                               std::vector<std::string>& groups) {
  std::uint32_t none = 0;
  return CallForEntries(
      server, {{"op", "UserGetLocalGroups"}, {"level", 0}, {"user_name", user}, {"flags", flags}},
      groups, none, NameOf);
}

std::uint32_t TLinuxNetApi::UserGetGroups(const std::string& server, const std::string& user,
                                          std::vector<std::string>& groups) {
  std::uint32_t none = 0;
  return CallForEntries(server, {{"op", "UserGetGroups"}, {"level", 0}, {"user_name", user}},
                        groups, none, NameOf);
}

std::uint32_t TLinuxNetApi::LocalGroupGetMembers(const std::string& server,
                                                 const std::string& group,
                                                 std::vector<std::string>& members,
                                                 std::uint32_t& resumeHandle) {
  return CallForEntries(server,
                        {{"op", "LocalGroupGetMembers"}, {"level", 3}, {"group_name", group}},
                        members, resumeHandle, NameOf);
}

std::uint32_t TLinuxNetApi::GroupGetUsers(const std::string& server, const std::string& group,
                                          std::vector<std::string>& members,
                                          std::uint32_t& resumeHandle) {
  return CallForEntries(server, {{"op", "GroupGetUsers"}, {"level", 0}, {"group_name", group}},
                        members, resumeHandle, NameOf);
}

std::size_t TLinuxNetApi::HelperCount() const {
  const std::scoped_lock lock(FLock);
  return FRunning;
}

std::vector<int> TLinuxNetApi::IdleHelperIds() const {
  const std::scoped_lock lock(FLock);
  std::vector<int> ids;
  for (const auto& helper : FIdle)
    ids.push_back(helper->Pid);
  return ids;
}

} // namespace ostrel::platform::linux_os
