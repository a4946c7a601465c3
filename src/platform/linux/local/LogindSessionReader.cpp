#include "platform/linux/local/LogindSessionReader.h"

#include "core/os/StatusCodes.h"
#include "platform/linux/local/SystemBus.h"

#include <arpa/inet.h>
#include <charconv>

namespace ostrel::platform::linux_os {

namespace {

using ostrel::os::kCallFailed;
using ostrel::os::kNotSupported;
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";

struct TListedSession {
  std::string Id;
  std::string User;
  std::string Seat;
  std::string Path;
};

bool IsAddressText(const std::string& text) {
  in6_addr address{};
  return ::inet_pton(AF_INET, text.c_str(), &address) == 1 ||
         ::inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// A string property of a session; empty when it does not read.
std::uint32_t ReadText(TSystemBus& bus, const std::string& path, const char* name,
                       std::string& value) {
  value.clear();
  TBusMessage reply;
  const std::uint32_t status = bus.GetProperty(kLogind, path, kSessionInterface, name, "s", reply);
  if (status == 0)
    ReadBusString(reply.get(), value);
  return status;
}

} // namespace

std::int32_t StateOfSessionState(std::string_view state) {
  if (state == "active")
    return 0;
  if (state == "closing")
    return 4;
  return 1;
}

std::uint32_t TLogindSessionReader::GetTerminalSessions(const std::string& host,
                                                        os::TTerminalSessions& sessions) {
  sessions.clear();
  if (!host.empty())
    return kNotSupported;
  TSystemBus bus(FBusAddress, FTimeout);
  TBusMessage reply;
  std::uint32_t status = bus.Call(kLogind, "/org/freedesktop/login1",
                                  "org.freedesktop.login1.Manager", "ListSessions", {}, reply);
  if (status != 0)
    return status;
  if (sd_bus_message_enter_container(reply.get(), SD_BUS_TYPE_ARRAY, "(susso)") <= 0)
    return kCallFailed;
  std::vector<TListedSession> listed;
  for (;;) {
    const char* id = nullptr;
    std::uint32_t uid = 0;
    const char* user = nullptr;
    const char* seat = nullptr;
    const char* path = nullptr;
    const int result = sd_bus_message_read(reply.get(), "(susso)", &id, &uid, &user, &seat, &path);
    if (result < 0)
      return kCallFailed;
    if (result == 0)
      break;
    listed.push_back({id, user, seat, path});
  }
  for (const auto& session : listed) {
    os::TTerminalSessionRecord record;
    const char* end = session.Id.data() + session.Id.size();
    if (std::from_chars(session.Id.data(), end, record.ID).ptr != end)
      record.ID = 0;
    record.Username = session.User;
    std::string text;
    // A session that ended since the list was read no longer answers; it is left out.
    status = ReadText(bus, session.Path, "State", text);
    if (status == 1460 || bus.Status() != 0)
      return status == 1460 ? status : bus.Status();
    if (status != 0)
      continue;
    record.State = StateOfSessionState(text);
    record.WinSta = session.Seat;
    if (record.WinSta.empty() && ReadText(bus, session.Path, "TTY", text) == 0)
      record.WinSta = text;
    if (ReadText(bus, session.Path, "RemoteHost", text) == 0 && !text.empty())
      (IsAddressText(text) ? record.ClientAddress : record.ClientName) = text;
    sessions.push_back(std::move(record));
  }
  return 0;
}

} // namespace ostrel::platform::linux_os
