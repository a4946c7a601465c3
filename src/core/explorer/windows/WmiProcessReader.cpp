#include "core/explorer/windows/WmiProcessReader.h"

#include "core/explorer/windows/WmiLogonSessions.h"
#include "core/explorer/windows/WmiReaderSupport.h"

#include <limits>

namespace ostrel::explorer::windows {

namespace {

std::uint32_t Number32(const os::TInstanceProperties& object, std::string_view name) {
  const auto number = PropertyNumber(object, name);
  return number && *number <= std::numeric_limits<std::uint32_t>::max()
             ? static_cast<std::uint32_t>(*number)
             : 0;
}

// The owner through one method call; empty when the call fails or names nobody.
std::string AskOwner(os::IWmiServices& wmi, std::uint32_t pid, const char* method,
                     const char* property) {
  try {
    const auto output =
        wmi.ExecMethod("Win32_Process", {{"Handle", std::to_string(pid)}}, method, {});
    if (PropertyNumber(output, "ReturnValue") != 0U)
      return {};
    return PropertyText(output, property);
  } catch (const os::EWmiError&) {
    return {};
  }
}

} // namespace

std::uint32_t TWmiProcessReader::GetProcesses(const std::string& host, os::TProcList& processes) {
  processes.clear();
  try {
    const auto wmi = ConnectCimv2(FLocator, host);
    for (const auto& object : wmi->ExecQuery("SELECT ProcessId, SessionId, Name, ThreadCount, "
                                             "WorkingSetSize FROM Win32_Process")) {
      os::TProcRecord record;
      record.PID = Number32(object, "ProcessId");
      record.SID = Number32(object, "SessionId");
      record.Name = PropertyText(object, "Name");
      record.Threads = Number32(object, "ThreadCount");
      record.WorkingSet = PropertyNumber(object, "WorkingSetSize").value_or(0);
      processes.push_back(std::move(record));
    }
    const TLogonSessions sessions = ReadLogonSessions(*wmi);
    const auto start = std::chrono::steady_clock::now();
    std::size_t calls = 0;
    const auto withinBudget = [&] {
      return calls < FBudget.MaxCalls && std::chrono::steady_clock::now() - start < FBudget.MaxTime;
    };
    for (auto& process : processes) {
      if (const auto* account = sessions.ProcessAccount(process.PID)) {
        process.Username = account->Name.empty() ? account->Sid : account->Name;
        continue;
      }
      if (process.PID == 0 || !withinBudget())
        continue; // the idle process has no owner
      ++calls;
      process.Username = AskOwner(*wmi, process.PID, "GetOwner", "User");
      if (process.Username.empty() && withinBudget()) {
        ++calls;
        process.Username = AskOwner(*wmi, process.PID, "GetOwnerSid", "Sid");
      }
    }
  } catch (const os::EWmiError& error) {
    processes.clear();
    return WmiFailureStatus(error);
  }
  return 0;
}

} // namespace ostrel::explorer::windows
