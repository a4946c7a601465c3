// ostrel-netapi-helper: runs Samba's libnetapi on behalf of TLinuxNetApi, one call at a time.
// libnetapi is not thread-safe, has no time-out of its own and prints to standard output, so
// it lives in this process, which its owner kills when a call overruns its deadline. Requests
// come on descriptor 3 and answers go out on descriptor 4 (NetApiProtocol.h). The owner starts
// it in a session of its own without a terminal, so the library can never ask for a password.
#include "platform/linux/NetApiPipe.h"
#include "platform/linux/NetApiProtocol.h"

#include "SambaCredentials.h"

#include <netapi.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>

namespace {

using nlohmann::json;
using ostrel::platform::linux_os::TDeadline;

constexpr std::uint32_t kNotSupported = 50;     // ERROR_NOT_SUPPORTED
constexpr std::uint32_t kInvalidParameter = 87; // ERROR_INVALID_PARAMETER
constexpr std::uint32_t kInvalidLevel = 124;    // ERROR_INVALID_LEVEL
constexpr std::uint32_t kNotEnoughMemory = 8;   // ERROR_NOT_ENOUGH_MEMORY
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
