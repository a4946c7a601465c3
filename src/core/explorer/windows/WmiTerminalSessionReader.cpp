#include "core/explorer/windows/WmiTerminalSessionReader.h"

#include "core/explorer/windows/WmiLogonSessions.h"
#include "core/explorer/windows/WmiReaderSupport.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace ostrel::explorer::windows {

namespace {

constexpr std::uint64_t kRemoteInteractive = 10;

// Accounts Windows runs each desktop's helpers under; not people.
constexpr std::array<const char*, 2> kSystemDomains{"Window Manager", "Font Driver Host"};

bool IsSystemAccount(const TLogonAccount& account) {
  return std::any_of(kSystemDomains.begin(), kSystemDomains.end(), [&](const char* domain) {
    return settings::SameText(account.Domain, domain);
  });
}

} // namespace

std::uint32_t TWmiTerminalSessionReader::GetTerminalSessions(const std::string& host,
                                                             os::TTerminalSessions& sessions) {
  sessions.clear();
  try {
    const auto wmi = ConnectCimv2(FLocator, host);
    std::map<std::string, std::uint64_t> logonTypes; // logon identifier -> logon type
    for (const auto& logon : wmi->ExecQuery("SELECT LogonId, LogonType FROM Win32_LogonSession "
                                            "WHERE LogonType = 2 OR LogonType = 10 OR "
                                            "LogonType = 11"))
      if (const auto type = PropertyNumber(logon, "LogonType"))
        logonTypes[PropertyText(logon, "LogonId")] = *type;
    if (logonTypes.empty())
      return 0;
    std::map<std::uint32_t, std::uint32_t> processSessions; // process -> session identifier
    for (const auto& process : wmi->ExecQuery("SELECT ProcessId, SessionId FROM Win32_Process")) {
      const auto pid = PropertyNumber(process, "ProcessId");
      const auto session = PropertyNumber(process, "SessionId");
      if (pid && session && *pid <= std::numeric_limits<std::uint32_t>::max() &&
          *session <= std::numeric_limits<std::uint32_t>::max())
        processSessions[static_cast<std::uint32_t>(*pid)] = static_cast<std::uint32_t>(*session);
    }
    const TLogonSessions logons = ReadLogonSessions(*wmi);
    std::map<std::uint32_t, os::TTerminalSessionRecord> bySession;
    for (const auto& [pid, logonId] : logons.Processes) {
      const auto type = logonTypes.find(logonId);
      const auto session = processSessions.find(pid);
      const auto account = logons.Accounts.find(logonId);
      if (type == logonTypes.end() || session == processSessions.end() ||
          account == logons.Accounts.end() || IsSystemAccount(account->second))
        continue;
      auto& record = bySession[session->second];
      if (!record.Username.empty())
        continue; // the first account found in a session names it
      record.ID = session->second;
      record.WinSta = type->second == kRemoteInteractive ? "RDP-Tcp" : "Console";
      record.Username = account->second.Name.empty() ? account->second.Sid : account->second.Name;
    }
    for (auto& [id, record] : bySession)
      sessions.push_back(std::move(record));
  } catch (const os::EWmiError& error) {
    sessions.clear();
    return WmiFailureStatus(error);
  }
  return 0;
}

} // namespace ostrel::explorer::windows
