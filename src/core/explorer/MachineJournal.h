#pragma once

#include "core/model/DateTime.h"
#include "core/model/FormatSettings.h"
#include "core/os/AccountReader.h"
#include "core/os/EventLogReader.h"
#include "core/os/MachineJournalReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::explorer {

// Source filters of the two logs the journal reads.
inline constexpr std::string_view kJournalSystemSources =
    "Microsoft-Windows-Kernel-General,Microsoft-Windows-Kernel-Power,EventLog,"
    "Microsoft-Windows-WindowsUpdateClient";
inline constexpr std::string_view kJournalSecuritySources = "Microsoft-Windows-Security-Auditing";

// The journal of a Windows machine, distilled from its System and Security logs: starts,
// shutdowns, crashes, sleep and wake, updates, logons, logoffs, locks and failed logons.
// ReadJournal may be called from any thread (one rebuild runs at a time); the other members are
// for one thread.
class TMachineJournal final : public os::IMachineJournalReader {
public:
  // `now` gives today's date (entries of the System log dated later are skipped).
  // `localMajorVersion` is the major version of the system the journal runs on: below 5 the
  // classic EventLog start (6009) and stop (6006) events are taken too.
  TMachineJournal(os::IEventLogReader& logs, os::IAccountReader& accounts,
                  std::function<model::TDateTime()> now = model::TDateTime::Now,
                  std::uint32_t localMajorVersion = 10);

  // Rebuilds the journal of `host` (the host text that reaches the logs) whose computer name is
  // `machine` (whose accounts are read; `host` when empty). The result is the status of reading
  // the Security log; a System log that cannot be read leaves only the Security entries.
  std::uint32_t RefreshData(const std::string& host, const std::string& machine);
  std::uint32_t ReadJournal(const std::string& host, const std::string& machine,
                            os::TEventRecords& records) override;

  [[nodiscard]] const os::TEventRecords& Records() const { return FRecords; }
  [[nodiscard]] std::size_t Count() const { return FRecords.size(); }
  // Index of the first entry of that kind at the same millisecond, or -1.
  [[nodiscard]] int Find(os::TEventKind kind, model::TDateTime timestamp) const;
  void Clear() {
    FRecords.clear();
    FTaken.clear();
  }

private:
  void TakeSystem(const os::TLogRecord& record, bool& lastWasSleep, model::TDateTime today);
  void TakeSecurity(const os::TLogRecord& record);
  [[nodiscard]] std::string UserText(const std::vector<std::string>& strings, std::size_t sid,
                                     std::size_t name) const;

  std::mutex FLock; // held by ReadJournal for a whole rebuild
  os::IEventLogReader& FLogs;
  os::IAccountReader& FAccounts;
  std::function<model::TDateTime()> FNow;
  std::uint32_t FLocalMajorVersion;
  os::TEventRecords FRecords;
  std::vector<os::TUserInfo> FUsers;
  std::string FMachine;
  std::set<std::string> FLogons; // logon identifiers of the logons taken, paired with logoffs
  std::set<std::pair<os::TEventKind, std::int64_t>> FTaken; // kind and millisecond of entries
  model::TFormatSettings FFormat; // AM and PM of the user, for unexpected-shutdown times
};

// The journal of Windows hosts over their event logs and accounts, which must outlive it.
[[nodiscard]] inline std::unique_ptr<os::IMachineJournalReader>
MakeMachineJournal(os::IEventLogReader& logs, os::IAccountReader& accounts) {
  return std::make_unique<TMachineJournal>(logs, accounts);
}

// The time of an unexpected shutdown from its insertion strings (line 0 the time, line 1 the
// date, "M/D/YYYY"): "?" and left-to-right marks removed; AM/PM as the settings or in English.
[[nodiscard]] std::optional<model::TDateTime>
ParseShutdownTime(const std::vector<std::string>& lines, const model::TFormatSettings& settings);

// The journal file: the header "ID;Kind;Timestamp;Source;Description;Details", then one line per
// entry (event number, kind ordinal, date and time in the settings' format, source, sentence,
// details), CR LF after each. A value holding ";", a quote or a line break is quoted as in
// device-list files, so each line keeps its six fields.
[[nodiscard]] std::string JournalText(const os::TEventRecords& records,
                                      const model::TFormatSettings& settings);

// The journal's days for its tree: each day (in the order of its first entry) with the indexes
// of its entries in journal order.
struct TJournalDay {
  model::TDateTime Day; // midnight of the day
  std::vector<std::size_t> Entries;
};
[[nodiscard]] std::vector<TJournalDay> GroupJournalByDay(const os::TEventRecords& records);

// The caption of a day node: the weekday's name, ", " and the short date.
[[nodiscard]] std::string JournalDayText(model::TDateTime day,
                                         const model::TFormatSettings& settings);

} // namespace ostrel::explorer
