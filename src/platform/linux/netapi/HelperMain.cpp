// ostrel-netapi-helper: runs Samba's libnetapi on behalf of TLinuxNetApi, one call at a time.
// libnetapi is not thread-safe, has no time-out of its own and prints to standard output, so
// it lives in this process, which its owner kills when a call overruns its deadline. Requests
// come on descriptor 3 and answers go out on descriptor 4 (NetApiProtocol.h). The owner starts
// it in a session of its own without a terminal, so the library can never ask for a password.
#include "core/os/StatusCodes.h"
#include "platform/linux/NetApiPipe.h"
#include "platform/linux/NetApiProtocol.h"
#include "platform/linux/SecretProcess.h"

#include "SambaCredentials.h"

#include <netapi.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iterator>
#include <string>
#include <thread>

namespace {

using nlohmann::json;
using ostrel::platform::linux_os::TDeadline;

using ostrel::os::kInvalidParameter;
using ostrel::os::kNotSupported;
constexpr std::uint32_t kInvalidLevel = 124;  // ERROR_INVALID_LEVEL
constexpr std::uint32_t kNotEnoughMemory = 8; // ERROR_NOT_ENOUGH_MEMORY
constexpr auto kLongestTestPause = std::chrono::seconds(60);

// WKSTA_INFO_100 as libnetapi fills it (its public header leaves the workstation records out);
// WKSTA_INFO_102 begins with the same fields.
struct TWkstaInfo100 {
  std::uint32_t PlatformId;
  const char* ComputerName;
  const char* LanGroup;
  std::uint32_t VersionMajor;
  std::uint32_t VersionMinor;
};

std::string Text(const char* text) {
  return text != nullptr ? text : "";
}

// Frees a buffer libnetapi returned, on every path.
class TNetBuffer {
public:
  TNetBuffer() = default;
  TNetBuffer(const TNetBuffer&) = delete;
  TNetBuffer& operator=(const TNetBuffer&) = delete;
  ~TNetBuffer() {
    if (FBuffer != nullptr)
      NetApiBufferFree(FBuffer);
  }
  std::uint8_t** Out() { return &FBuffer; }
  template <typename T> [[nodiscard]] const T* As() const {
    return reinterpret_cast<const T*>(FBuffer);
  }

private:
  std::uint8_t* FBuffer = nullptr;
};

// Gives the context the request's credentials, or anonymous ones when it has none. A helper
// serves one set of credentials for its life: libnetapi reuses its open connection to a host
// whatever credentials are set later, so a request with other credentials is refused (the
// owner starts another helper for them). Credentials set in full never make the library ask
// for a password; Kerberos is off, so a call goes to the named host only.
bool SetCredentials(libnetapi_ctx* context, const json& request, std::string& current) {
  const auto user = request.value("user", std::string());
  const auto password = request.value("password", std::string());
  const auto domain = request.value("domain", std::string());
  auto identity = "\x01" + domain + '\n' + user + '\n' + password;
  if (identity == current)
    return true;
  if (!current.empty())
    return false;
  cli_credentials* credentials = nullptr;
  if (user.empty()) {
    credentials = cli_credentials_init_anon(nullptr);
  } else {
    // Started as anonymous ones so that every field has a value (NTLM refuses to start
    // without a workstation name); the workstation name stays empty, as in an anonymous logon.
    credentials = cli_credentials_init_anon(nullptr);
    if (credentials != nullptr &&
        (!cli_credentials_set_username(credentials, user.c_str(), kCredSpecified) ||
         !cli_credentials_set_password(credentials, password.c_str(), kCredSpecified) ||
         !cli_credentials_set_domain(credentials, domain.c_str(), kCredSpecified)))
      return false;
  }
  if (credentials == nullptr ||
      !cli_credentials_set_kerberos_state(credentials, kCredKerberosDisabled, kCredSpecified) ||
      libnetapi_set_creds(context, credentials) != 0)
    return false;
  current = std::move(identity);
  return true;
}

json ServerGetInfo(const char* server, std::uint32_t level) {
  if (level != 101)
    return {{"status", kInvalidLevel}};
  TNetBuffer buffer;
  const auto status = NetServerGetInfo(server, level, buffer.Out());
  json answer = {{"status", status}};
  if (status == 0 && buffer.As<SERVER_INFO_101>() != nullptr) {
    const auto* info = buffer.As<SERVER_INFO_101>();
    answer["info"] = {{"platform_id", info->sv101_platform_id},
                      {"name", Text(info->sv101_name)},
                      {"version_major", info->sv101_version_major},
                      {"version_minor", info->sv101_version_minor},
                      {"type", info->sv101_type},
                      {"comment", Text(info->sv101_comment)}};
  }
  return answer;
}

json WkstaGetInfo(const char* server, std::uint32_t level) {
  if (level != 100 && level != 102)
    return {{"status", kInvalidLevel}};
  TNetBuffer buffer;
  const auto status = NetWkstaGetInfo(server, level, buffer.Out());
  json answer = {{"status", status}};
  if (status != 0 || buffer.As<void>() == nullptr)
    return answer;
  const auto* info = buffer.As<TWkstaInfo100>();
  answer["info"] = {{"platform_id", info->PlatformId},
                    {"computer_name", Text(info->ComputerName)},
                    {"lan_group", Text(info->LanGroup)},
                    {"version_major", info->VersionMajor},
                    {"version_minor", info->VersionMinor}};
  return answer;
}

json RemoteTOD(const char* server) {
  TNetBuffer buffer;
  const auto status = NetRemoteTOD(server, buffer.Out());
  json answer = {{"status", status}};
  if (status == 0 && buffer.As<TIME_OF_DAY_INFO>() != nullptr) {
    const auto* tod = buffer.As<TIME_OF_DAY_INFO>();
    answer["info"] = {{"elapsedt", tod->tod_elapsedt}, {"msecs", tod->tod_msecs},
                      {"hours", tod->tod_hours},       {"mins", tod->tod_mins},
                      {"secs", tod->tod_secs},         {"hunds", tod->tod_hunds},
                      {"timezone", tod->tod_timezone}, {"tinterval", tod->tod_tinterval},
                      {"day", tod->tod_day},           {"month", tod->tod_month},
                      {"year", tod->tod_year},         {"weekday", tod->tod_weekday}};
  }
  return answer;
}

constexpr std::uint32_t kMoreData = 234;         // ERROR_MORE_DATA
constexpr std::uint32_t kPreferAll = 0xFFFFFFFF; // MAX_PREFERRED_LENGTH

json SidJson(const domsid* sid) {
  if (sid == nullptr)
    return nullptr;
  std::uint64_t authority = 0;
  for (const auto byte : sid->id_auth)
    authority = (authority << 8) | byte;
  json subs = json::array();
  const auto count = std::min<std::size_t>(sid->num_auths, std::size(sid->sub_auths));
  for (std::size_t i = 0; i < count; ++i)
    subs.push_back(sid->sub_auths[i]);
  return {{"revision", sid->sid_rev_num}, {"authority", authority}, {"subs", subs}};
}

// One round of an enumeration: `call(buffer, read, total, resume)` is the library call,
// `row(entry)` the JSON of one entry of type T. The answer carries the rows and the resume
// handle for the next round when the status is 0 or "more data".
template <typename T, typename TCall, typename TRow>
json Enumerate(const json& request, TCall call, TRow row) {
  TNetBuffer buffer;
  std::uint32_t read = 0;
  std::uint32_t total = 0;
  std::uint32_t resume = request.value("resume", 0U);
  const std::uint32_t status = call(buffer.Out(), &read, &total, &resume);
  json answer = {{"status", status}};
  if (status != 0 && status != kMoreData)
    return answer;
  json entries = json::array();
  const auto* rows = buffer.As<T>();
  for (std::uint32_t i = 0; rows != nullptr && i < read; ++i)
    entries.push_back(row(rows[i]));
  answer["entries"] = std::move(entries);
  answer["resume"] = resume;
  return answer;
}

json ShareEnum(const char* server, const json& request) {
  return Enumerate<SHARE_INFO_1>(
      request,
      [&](std::uint8_t** buffer, std::uint32_t* read, std::uint32_t* total, std::uint32_t* resume) {
        return NetShareEnum(server, 1, buffer, kPreferAll, read, total, resume);
      },
      [](const SHARE_INFO_1& share) {
        return json{{"name", Text(share.shi1_netname)},
                    {"type", share.shi1_type},
                    {"remark", Text(share.shi1_remark)}};
      });
}

json FileEnum(const char* server, const json& request) {
  return Enumerate<FILE_INFO_3>(
      request,
      [&](std::uint8_t** buffer, std::uint32_t* read, std::uint32_t* total, std::uint32_t* resume) {
        return NetFileEnum(server, nullptr, nullptr, 3, buffer, kPreferAll, read, total, resume);
      },
      [](const FILE_INFO_3& file) {
        return json{{"id", file.fi3_id},
                    {"permissions", file.fi3_permissions},
                    {"num_locks", file.fi3_num_locks},
                    {"path", Text(file.fi3_pathname)},
                    {"user", Text(file.fi3_username)}};
      });
}

json UserEnum(const char* server, const json& request) {
  const auto level = request.value("level", 0U);
  const auto filter = request.value("filter", 2U);
  const auto call = [&](std::uint8_t** buffer, std::uint32_t* read, std::uint32_t* total,
                        std::uint32_t* resume) {
    return NetUserEnum(server, level, filter, buffer, kPreferAll, read, total, resume);
  };
  if (level == 3)
    return Enumerate<USER_INFO_3>(request, call, [](const USER_INFO_3& user) {
      return json{{"name", Text(user.usri3_name)},
                  {"full_name", Text(user.usri3_full_name)},
                  {"comment", Text(user.usri3_comment)},
                  {"flags", user.usri3_flags},
                  {"last_logon", user.usri3_last_logon},
                  {"last_logoff", user.usri3_last_logoff},
                  {"acct_expires", user.usri3_acct_expires},
                  {"num_logons", user.usri3_num_logons},
                  {"user_id", user.usri3_user_id}};
    });
  if (level == 23)
    return Enumerate<USER_INFO_23>(request, call, [](const USER_INFO_23& user) {
      return json{{"name", Text(user.usri23_name)},
                  {"full_name", Text(user.usri23_full_name)},
                  {"comment", Text(user.usri23_comment)},
                  {"flags", user.usri23_flags},
                  {"sid", SidJson(user.usri23_user_sid)}};
    });
  return {{"status", kInvalidLevel}};
}

json UserModalsGet(const char* server, std::uint32_t level) {
  if (level != 2)
    return {{"status", kInvalidLevel}};
  TNetBuffer buffer;
  const auto status = NetUserModalsGet(server, level, buffer.Out());
  json answer = {{"status", status}};
  if (status == 0 && buffer.As<USER_MODALS_INFO_2>() != nullptr) {
    const auto* info = buffer.As<USER_MODALS_INFO_2>();
    answer["info"] = {{"domain_name", Text(info->usrmod2_domain_name)},
                      {"domain_id", SidJson(info->usrmod2_domain_id)}};
  }
  return answer;
}

json LocalGroupEnum(const char* server, const json& request) {
  return Enumerate<LOCALGROUP_INFO_1>(
      request,
      [&](std::uint8_t** buffer, std::uint32_t* read, std::uint32_t* total, std::uint32_t* resume) {
        return NetLocalGroupEnum(server, 1, buffer, kPreferAll, read, total, resume);
      },
      [](const LOCALGROUP_INFO_1& group) {
        return json{{"name", Text(group.lgrpi1_name)}, {"comment", Text(group.lgrpi1_comment)}};
      });
}

json GroupEnum(const char* server, const json& request) {
  return Enumerate<GROUP_INFO_2>(
      request,
      [&](std::uint8_t** buffer, std::uint32_t* read, std::uint32_t* total, std::uint32_t* resume) {
        return NetGroupEnum(server, 2, buffer, kPreferAll, read, total, resume);
      },
      [](const GROUP_INFO_2& group) {
        return json{{"name", Text(group.grpi2_name)},
                    {"comment", Text(group.grpi2_comment)},
                    {"group_id", group.grpi2_group_id},
                    {"attributes", group.grpi2_attributes}};
      });
}

// The name lists of one account: each entry is {"name": ...}.
json UserGetLocalGroups(const char* server, const json& request) {
  const auto user = request.value("user_name", std::string());
  const auto flags = request.value("flags", 0U);
  return Enumerate<LOCALGROUP_USERS_INFO_0>(
      request,
      [&](std::uint8_t** buffer, std::uint32_t* read, std::uint32_t* total, std::uint32_t*) {
        return NetUserGetLocalGroups(server, user.c_str(), 0, flags, buffer, kPreferAll, read,
                                     total);
      },
      [](const LOCALGROUP_USERS_INFO_0& group) {
        return json{{"name", Text(group.lgrui0_name)}};
      });
}

json UserGetGroups(const char* server, const json& request) {
  const auto user = request.value("user_name", std::string());
  return Enumerate<GROUP_USERS_INFO_0>(
      request,
      [&](std::uint8_t** buffer, std::uint32_t* read, std::uint32_t* total, std::uint32_t*) {
        return NetUserGetGroups(server, user.c_str(), 0, buffer, kPreferAll, read, total);
      },
      [](const GROUP_USERS_INFO_0& group) {
        return json{{"name", Text(group.grui0_name)}};
      });
}

json LocalGroupGetMembers(const char* server, const json& request) {
  const auto group = request.value("group_name", std::string());
  return Enumerate<LOCALGROUP_MEMBERS_INFO_3>(
      request,
      [&](std::uint8_t** buffer, std::uint32_t* read, std::uint32_t* total, std::uint32_t* resume) {
        return NetLocalGroupGetMembers(server, group.c_str(), 3, buffer, kPreferAll, read, total,
                                       resume);
      },
      [](const LOCALGROUP_MEMBERS_INFO_3& member) {
        return json{{"name", Text(member.lgrmi3_domainandname)}};
      });
}

json GroupGetUsers(const char* server, const json& request) {
  const auto group = request.value("group_name", std::string());
  return Enumerate<GROUP_USERS_INFO_0>(
      request,
      [&](std::uint8_t** buffer, std::uint32_t* read, std::uint32_t* total, std::uint32_t* resume) {
        return NetGroupGetUsers(server, group.c_str(), 0, buffer, kPreferAll, read, total, resume);
      },
      [](const GROUP_USERS_INFO_0& user) {
        return json{{"name", Text(user.grui0_name)}};
      });
}

json Handle(libnetapi_ctx* context, const json& request, std::string& identity) {
  const auto op = request.value("op", std::string());
  if (op == "Pause") {
    // Stands for a call that stalls, so that the owner's deadline handling can be tested.
    const auto ms = std::chrono::milliseconds(request.value("ms", 0));
    std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(ms, kLongestTestPause));
    return {{"status", 0}};
  }
  if (context == nullptr)
    return {{"status", kNotEnoughMemory}};
  if (!SetCredentials(context, request, identity))
    return {{"status", kInvalidParameter}};
  const auto server = request.value("server", std::string());
  const char* serverName = server.empty() ? nullptr : server.c_str();
  const auto level = request.value("level", 0U);
  json answer;
  if (op == "ServerGetInfo")
    answer = ServerGetInfo(serverName, level);
  else if (op == "WkstaGetInfo")
    answer = WkstaGetInfo(serverName, level);
  else if (op == "RemoteTOD")
    answer = RemoteTOD(serverName);
  else if (op == "ShareEnum")
    answer = ShareEnum(serverName, request);
  else if (op == "FileEnum")
    answer = FileEnum(serverName, request);
  else if (op == "FileClose")
    answer = {{"status", NetFileClose(serverName, request.value("id", 0U))}};
  else if (op == "UserEnum")
    answer = UserEnum(serverName, request);
  else if (op == "UserModalsGet")
    answer = UserModalsGet(serverName, level);
  else if (op == "LocalGroupEnum")
    answer = LocalGroupEnum(serverName, request);
  else if (op == "GroupEnum")
    answer = GroupEnum(serverName, request);
  else if (op == "UserGetLocalGroups")
    answer = UserGetLocalGroups(serverName, request);
  else if (op == "UserGetGroups")
    answer = UserGetGroups(serverName, request);
  else if (op == "LocalGroupGetMembers")
    answer = LocalGroupGetMembers(serverName, request);
  else if (op == "GroupGetUsers")
    answer = GroupGetUsers(serverName, request);
  else
    return {{"status", kNotSupported}};
  const auto status = answer["status"].get<std::uint32_t>();
  if (status != 0) {
    // libnetapi answers 1003 (cannot complete) for any failed connection or logon, wrong
    // password included; its error text says a little more.
    answer["message"] =
        Text(libnetapi_get_error_string(context, static_cast<NET_API_STATUS>(status)));
  }
  return answer;
}

} // namespace

int main() {
  // Every request may carry a password; none goes into a core file or to another process.
  (void)ostrel::platform::linux_os::ProtectSecretsOfThisProcess();
  std::signal(SIGPIPE, SIG_IGN);
  libnetapi_ctx* context = nullptr;
  if (libnetapi_init(&context) != 0)
    context = nullptr;
  if (context != nullptr)
    libnetapi_set_debuglevel(context, "0");
  const TDeadline forever(std::chrono::hours(24 * 365));
  std::string identity; // of the first request
  using ostrel::platform::linux_os::kHelperAnswerFd;
  using ostrel::platform::linux_os::kHelperRequestFd;
  while (const auto request =
             ostrel::platform::linux_os::ReadHelperMessage(kHelperRequestFd, forever)) {
    json answer;
    try {
      answer = Handle(context, *request, identity);
    } catch (const json::exception&) {
      answer = {{"status", kInvalidParameter}};
    }
    if (!ostrel::platform::linux_os::WriteHelperMessage(kHelperAnswerFd, answer, forever))
      break;
  }
  if (context != nullptr)
    libnetapi_free(context);
  return 0;
}
