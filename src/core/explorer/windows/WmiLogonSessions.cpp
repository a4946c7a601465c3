#include "core/explorer/windows/WmiLogonSessions.h"

#include "core/explorer/windows/WmiReaderSupport.h"

#include <charconv>

namespace ostrel::explorer::windows {

const TLogonAccount* TLogonSessions::ProcessAccount(std::uint32_t pid) const {
  const auto process = Processes.find(pid);
  if (process == Processes.end())
    return nullptr;
  const auto account = Accounts.find(process->second);
  return account == Accounts.end() ? nullptr : &account->second;
}

namespace {

os::TInstances Associations(os::IWmiServices& wmi, const std::string& className) {
  try {
    return wmi.InstancesOf(className);
  } catch (const os::EWmiError&) {
    return {};
  }
}

} // namespace

TLogonSessions ReadLogonSessions(os::IWmiServices& wmi) {
  TLogonSessions sessions;
  for (const auto& link : Associations(wmi, "Win32_LoggedOnUser")) {
    const auto account = ParseObjectPath(PropertyText(link, "Antecedent"));
    const auto session = ParseObjectPath(PropertyText(link, "Dependent"));
    if (!account || !session || session->Key("LogonId").empty())
      continue;
    TLogonAccount entry{account->Key("Name"), account->Key("Domain"), account->Key("SID")};
    if (entry.Name.empty() && entry.Sid.empty())
      continue;
    sessions.Accounts.emplace(session->Key("LogonId"), std::move(entry));
  }
  for (const auto& link : Associations(wmi, "Win32_SessionProcess")) {
    const auto session = ParseObjectPath(PropertyText(link, "Antecedent"));
    const auto process = ParseObjectPath(PropertyText(link, "Dependent"));
    if (!session || !process)
      continue;
    const std::string handle = process->Key("Handle");
    std::uint32_t pid = 0;
    const auto* end = handle.data() + handle.size();
    const auto parsed = std::from_chars(handle.data(), end, pid);
    if (handle.empty() || parsed.ec != std::errc() || parsed.ptr != end ||
        session->Key("LogonId").empty())
      continue;
    sessions.Processes.emplace(pid, session->Key("LogonId"));
  }
  return sessions;
}

} // namespace ostrel::explorer::windows
