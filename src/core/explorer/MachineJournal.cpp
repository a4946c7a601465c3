#include "core/explorer/MachineJournal.h"

#include "core/devices/CsvFields.h"
#include "core/model/TextHelpers.h"
#include "core/remote/SystemText.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace ostrel::explorer {

namespace {

using os::TEventKind;

constexpr std::string_view kKernelGeneral = "Microsoft-Windows-Kernel-General";
constexpr std::string_view kKernelPower = "Microsoft-Windows-Kernel-Power";
constexpr std::string_view kEventLog = "EventLog";
constexpr std::string_view kUpdateClient = "Microsoft-Windows-WindowsUpdateClient";
constexpr std::string_view kLeftToRightMark = "\xE2\x80\x8E";

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty())
    return lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\r', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

const std::string& At(const std::vector<std::string>& strings, std::size_t index) {
  static const std::string kEmpty;
  return index < strings.size() ? strings[index] : kEmpty;
}

std::int64_t Milliseconds(model::TDateTime value) {
  return std::llround(value.Value * model::kMillisecondsPerDay);
}

bool ExcludedLogonType(std::string_view type) {
  return type == "4" || type == "5" || type == "8" || type == "9";
}

std::string LogonTypeText(std::string_view type, bool logon) {
  if (type == "2")
    return "locally";
  if (type == "3")
    return "for a shared resource";
  if (type == "7" && logon)
    return "as unlock";
  if (type == "10")
    return "via RDP";
  return {};
}

std::string Erase(std::string text, std::string_view what) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
    text.erase(at, what.size());
  return text;
}

bool ReadNumber(std::string_view text, std::size_t& at, int& value, std::size_t maxDigits) {
  const std::size_t start = at;
  while (at < text.size() && at - start < maxDigits &&
         std::isdigit(static_cast<unsigned char>(text[at])) != 0)
    ++at;
  return at > start &&
         std::from_chars(text.data() + start, text.data() + at, value).ec == std::errc();
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return !prefix.empty() && text.size() >= prefix.size() &&
         settings::SameText(text.substr(0, prefix.size()), prefix);
}

} // namespace

std::optional<model::TDateTime> ParseShutdownTime(const std::vector<std::string>& lines,
                                                  const model::TFormatSettings& settings) {
  const std::string text =
      Erase(Erase(At(lines, 1), "?") + " " + Erase(At(lines, 0), "?"), kLeftToRightMark);
  const std::string_view view = text;
  std::size_t at = view.find_first_not_of(' ');
  if (at == std::string_view::npos)
    return std::nullopt;
  model::TDateTimeParts parts;
  if (!ReadNumber(view, at, parts.Month, 2) || at >= view.size() || view[at++] != '/' ||
      !ReadNumber(view, at, parts.Day, 2) || at >= view.size() || view[at++] != '/' ||
      !ReadNumber(view, at, parts.Year, 4))
    return std::nullopt;
  if (parts.Year < 100)
    parts.Year += 2000;
  parts.Hour = 0;
  while (at < view.size() && view[at] == ' ')
    ++at;
  if (at < view.size()) {
    if (!ReadNumber(view, at, parts.Hour, 2) || at >= view.size() || view[at++] != ':' ||
        !ReadNumber(view, at, parts.Minute, 2))
      return std::nullopt;
    if (at < view.size() && view[at] == ':') {
      ++at;
      if (!ReadNumber(view, at, parts.Second, 2))
        return std::nullopt;
      if (at < view.size() && view[at] == '.') {
        ++at;
        if (!ReadNumber(view, at, parts.Millisecond, 3))
          return std::nullopt;
      }
    }
    while (at < view.size() && view[at] == ' ')
      ++at;
    const std::string_view rest = view.substr(at);
    const auto isAm = StartsWithText(rest, settings.TimeAMString) || StartsWithText(rest, "AM");
    const auto isPm = StartsWithText(rest, settings.TimePMString) || StartsWithText(rest, "PM");
    if (isAm || isPm) {
      const std::size_t marker =
          isPm ? (StartsWithText(rest, settings.TimePMString) ? settings.TimePMString.size() : 2)
               : (StartsWithText(rest, settings.TimeAMString) ? settings.TimeAMString.size() : 2);
      if (parts.Hour < 1 || parts.Hour > 12)
        return std::nullopt;
      parts.Hour = parts.Hour % 12 + (isPm ? 12 : 0);
      at += marker;
    }
    if (view.substr(at).find_first_not_of(' ') != std::string_view::npos)
      return std::nullopt;
  }
  try {
    return model::TDateTime::FromParts(parts);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TMachineJournal::TMachineJournal(os::IEventLogReader& logs, os::IAccountReader& accounts,
                                 std::function<model::TDateTime()> now,
                                 std::uint32_t localMajorVersion)
    : FLogs(logs), FAccounts(accounts), FNow(std::move(now)), FLocalMajorVersion(localMajorVersion),
      FFormat(model::UserFormatSettings()) {}

int TMachineJournal::Find(os::TEventKind kind, model::TDateTime timestamp) const {
  const std::int64_t ms = Milliseconds(timestamp);
  for (std::size_t i = 0; i < FRecords.size(); ++i)
    if (FRecords[i].Kind == kind && Milliseconds(FRecords[i].Timestamp) == ms)
      return static_cast<int>(i);
  return -1;
}

std::string TMachineJournal::UserText(const std::vector<std::string>& strings, std::size_t sid,
                                      std::size_t name) const {
  const std::string& sidText = At(strings, sid);
  if (!sidText.empty()) {
    for (const auto& user : FUsers)
      if (settings::SameText(user.Sid, sidText))
        return user.FullName.empty() ? user.Name : user.FullName;
  }
  return At(strings, name);
}

void TMachineJournal::TakeSystem(const os::TLogRecord& record, bool& lastWasSleep,
                                 model::TDateTime today) {
  if (record.DateTime.DatePart() > today.DatePart())
    return;
  const auto from = [&](std::string_view source) {
    return settings::SameText(record.Source, source);
  };
  const std::uint32_t id = record.EventID;
  const bool classic = FLocalMajorVersion < 5;
  const bool taken =
      ((id == 12 || id == 13) && from(kKernelGeneral)) || (id == 42 && from(kKernelPower)) ||
      (id == 1 && from(kKernelGeneral) && lastWasSleep) || (id == 6008 && from(kEventLog)) ||
      ((id == 6006 || id == 6009) && from(kEventLog) && classic) ||
      (id == 19 && from(kUpdateClient));
  if (!taken)
    return;
  lastWasSleep = id == 42 && from(kKernelPower);
  const auto lines = Lines(record.Description);
  os::TEventRecord entry{id,
                         TEventKind::ekShutdown,
                         record.DateTime,
                         record.Source,
                         "The operating system was shut down",
                         {}};
  if (id == 1) {
    entry.Kind = TEventKind::ekWakeup;
    entry.Description = "The system has resumed from sleep";
  } else if (id == 12 || id == 6009) {
    entry.Kind = TEventKind::ekStartup;
    entry.Description = "The operating system started";
  } else if (id == 6008) {
    entry.Kind = TEventKind::ekCrash;
    entry.Description = "Unexpected shutdown";
    entry.Timestamp = ParseShutdownTime(lines, FFormat).value_or(record.DateTime);
  } else if (id == 42) {
    entry.Kind = TEventKind::ekSleep;
    entry.Description = "The system entered sleep";
  } else if (id == 19) {
    entry.Kind = TEventKind::ekUpdate;
    entry.Description = "The operating system was succesfully updated";
    entry.Details = At(lines, 0);
  }
  FTaken.insert({entry.Kind, Milliseconds(entry.Timestamp)});
  FRecords.push_back(std::move(entry));
}

void TMachineJournal::TakeSecurity(const os::TLogRecord& record) {
  const std::uint32_t id = record.EventID;
  if (id != 4624 && id != 4647 && id != 4634 && id != 4625 && id != 4800 && id != 4801)
    return;
  const auto dl = Lines(record.Description);
  os::TEventRecord entry{id, TEventKind::ekNone, record.DateTime, record.Source, {}, {}};
  if (id == 4624) {
    if (dl.size() < 20 || ExcludedLogonType(At(dl, 8)) || At(dl, 18) == "-" ||
        !(settings::SameText(At(dl, 6), FMachine) ||
          settings::SameText(At(dl, 6), "MicrosoftAccount")) ||
        At(dl, 5).empty())
      return;
    entry.Kind = TEventKind::ekLogin;
    entry.Description = remote::TrimText(
        fmt::format("User {} logged in {}", UserText(dl, 4, 5), LogonTypeText(At(dl, 8), true)));
    entry.Details = fmt::format("Source IP: {}:{}", At(dl, 18), At(dl, 19));
    FLogons.insert(At(dl, 7));
  } else if ((id == 4647 && dl.size() >= 4) || (id == 4634 && dl.size() >= 5)) {
    const std::string type = dl.size() >= 5 ? At(dl, 4) : std::string();
    if (ExcludedLogonType(type) || !settings::SameText(At(dl, 2), FMachine) ||
        !FLogons.contains(At(dl, 3)))
      return;
    entry.Kind = TEventKind::ekLogoff;
    entry.Description = remote::TrimText(
        fmt::format("User {} logged off {}", UserText(dl, 0, 1), LogonTypeText(type, false)));
    FLogons.erase(At(dl, 3));
  } else if (id == 4800 || id == 4801) {
    entry.Kind = id == 4800 ? TEventKind::ekLock : TEventKind::ekUnlock;
    entry.Description = "User " + UserText(dl, 0, 1) +
                        (id == 4800 ? " locked workstation" : " unlocked workstation");
    entry.Details = "Workstation: " + At(dl, 2);
  } else if (id == 4625 && dl.size() >= 14) {
    entry.Kind = TEventKind::ekLoginFail;
    entry.Description = fmt::format("User {} login failed", UserText(dl, 4, 5));
    entry.Details = "Workstation: " + At(dl, 13);
  } else {
    return;
  }
  // an event of the same kind at the same millisecond appears once
  if (!FTaken.insert({entry.Kind, Milliseconds(entry.Timestamp)}).second)
    return;
  FRecords.push_back(std::move(entry));
}

std::uint32_t TMachineJournal::RefreshData(const std::string& host, const std::string& machine) {
  FRecords.clear();
  FTaken.clear();
  FLogons.clear();
  FMachine = machine;
  FUsers.clear();
  (void)FAccounts.GetUsers(machine.empty() ? host : machine, FUsers);

  const model::TDateTime today = FNow();
  os::TLogQuery query;
  query.ReverseOrder = false;
  query.LookupSID = false;
  query.ConvertTimeToLocal = true;
  query.SourceFilter = kJournalSystemSources;
  query.SourceName = "System";
  bool lastWasSleep = false;
  (void)FLogs.ReadLog(
      host, query,
      [&](os::TLogRecords&& batch) {
        for (const auto& record : batch)
          TakeSystem(record, lastWasSleep, today);
        return true;
      },
      nullptr);

  query.SourceFilter = kJournalSecuritySources;
  query.SourceName = "Security";
  const std::uint32_t status = FLogs.ReadLog(
      host, query,
      [&](os::TLogRecords&& batch) {
        for (const auto& record : batch)
          TakeSecurity(record);
        return true;
      },
      nullptr);
  std::stable_sort(FRecords.begin(), FRecords.end(), [](const auto& a, const auto& b) {
    return a.Timestamp.Value < b.Timestamp.Value;
  });
  FLogons.clear();
  FTaken.clear();
  FUsers.clear();
  return status;
}

std::uint32_t TMachineJournal::ReadJournal(const std::string& host, const std::string& machine,
                                           os::TEventRecords& records) {
  const std::scoped_lock lock(FLock);
  const std::uint32_t status = RefreshData(host, machine);
  records = FRecords;
  return status;
}

std::string JournalText(const os::TEventRecords& records, const model::TFormatSettings& settings) {
  std::string text = "ID;Kind;Timestamp;Source;Description;Details\r\n";
  for (const auto& record : records) {
    text +=
        fmt::format("{};{};{};{};{};{}\r\n", record.ID, static_cast<int>(record.Kind),
                    devices::SpreadsheetCell(model::DateTimeToStr(record.Timestamp, settings), ';'),
                    devices::SpreadsheetCell(record.Source, ';'),
                    devices::SpreadsheetCell(record.Description, ';'),
                    devices::SpreadsheetCell(record.Details, ';'));
  }
  return text;
}

std::vector<TJournalDay> GroupJournalByDay(const os::TEventRecords& records) {
  std::vector<TJournalDay> days;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double day = records[i].Timestamp.DatePart();
    auto found = std::find_if(days.begin(), days.end(),
                              [&](const TJournalDay& known) { return known.Day.Value == day; });
    if (found == days.end())
      found = days.insert(days.end(), TJournalDay{model::TDateTime{day}, {}});
    found->Entries.push_back(i);
  }
  return days;
}

std::string JournalDayText(model::TDateTime day, const model::TFormatSettings& settings) {
  // 1899-12-30, day 0, was a Saturday.
  const auto number = static_cast<std::int64_t>(day.DatePart());
  const auto weekday = static_cast<std::size_t>(((number + 6) % 7 + 7) % 7);
  return settings.LongDayNames[weekday] + ", " + model::DateToStr(day, settings);
}

} // namespace ostrel::explorer
