#include "core/explorer/linux/JournalRules.h"

#include "core/remote/SystemText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ostrel::explorer {

namespace {

using os::TEventKind;
using os::TEventRecord;

constexpr std::string_view kSourceIp = "Source IP: ";

TEventRecord EntryRecord(const TJournalEntry& entry, TEventKind kind, std::string_view description,
                         std::string details = {}) {
  TEventRecord record;
  record.ID = JournalEventID(entry);
  record.Kind = kind;
  record.Timestamp = JournalTime(entry.RealtimeMicroseconds, true);
  record.Source = JournalSource(entry);
  record.Description = remote::TrimText(description);
  record.Details = std::move(details);
  return record;
}

// The text between prefix and the first following terminator; nullopt when either is missing.
std::optional<std::string_view> Between(std::string_view text, std::string_view prefix,
                                        std::string_view terminator) {
  if (!text.starts_with(prefix))
    return std::nullopt;
  text.remove_prefix(prefix.size());
  const auto end = text.find(terminator);
  if (end == std::string_view::npos)
    return std::nullopt;
  return text.substr(0, end);
}

// "<method> for [invalid user ]USER from ADDRESS port PORT[ ...]" after sshd's "Accepted " or
// "Failed ". The address part is searched from the end: a user name sent by the peer may itself
// hold " from ".
struct TSshLogon {
  std::string User;
  std::string Address;
  std::string Port;
};
std::optional<TSshLogon> ParseSshLogon(std::string_view rest) {
  const auto forAt = rest.find(" for ");
  const auto fromAt = rest.rfind(" from ");
  if (forAt == std::string_view::npos || fromAt == std::string_view::npos || fromAt <= forAt)
    return std::nullopt;
  auto user = rest.substr(forAt + 5, fromAt - forAt - 5);
  if (user.starts_with("invalid user "))
    user.remove_prefix(13);
  auto tail = rest.substr(fromAt + 6);
  const auto portAt = tail.find(" port ");
  if (portAt == std::string_view::npos)
    return std::nullopt;
  auto port = tail.substr(portAt + 6);
  port = port.substr(0, port.find(' '));
  return TSshLogon{std::string(user), std::string(tail.substr(0, portAt)), std::string(port)};
}

// The value of "key=" in PAM's "... ; logname= uid=0 ... rhost= user=bob" (values hold no blank).
std::string PamValue(std::string_view message, std::string_view key) {
  const auto semicolon = message.find(';');
  if (semicolon == std::string_view::npos)
    return {};
  auto rest = message.substr(semicolon + 1);
  const std::string needle = " " + std::string(key) + "=";
  const auto at = rest.find(needle);
  if (at == std::string_view::npos)
    return {};
  auto value = rest.substr(at + needle.size());
  return std::string(value.substr(0, value.find(' ')));
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool IsSystemEntry(const TJournalEntry& entry) {
  return entry.Field("_UID") == "0";
}

bool IsShutdownMarker(const TJournalEntry& entry) {
  if (!IsSystemEntry(entry))
    return false;
  const auto identifier = entry.Field("SYSLOG_IDENTIFIER");
  const auto message = entry.Field("MESSAGE");
  if (identifier == "systemd-shutdown")
    return true;
  if (identifier == "systemd-journald" && message.starts_with("Journal stopped"))
    return true;
  if (!message.starts_with("Reached target "))
    return false;
  for (const auto* target : {"Shutdown", "Power-Off", "Reboot", "Halt", "shutdown.target"})
    if (message.find(target) != std::string_view::npos)
      return true;
  return false;
}

os::TEventRecords BootEvents(const TBootSpan& boot, bool running) {
  os::TEventRecords records;
  records.push_back(EntryRecord(boot.First, TEventKind::ekStartup, kJournalStartup));
  if (boot.CleanShutdown)
    records.push_back(EntryRecord(boot.Last, TEventKind::ekShutdown, kJournalShutdown));
  else if (!running)
    records.push_back(EntryRecord(boot.Last, TEventKind::ekCrash, kJournalCrash));
  return records;
}

TJournalRules::TJournalRules(TUserTextLookup userText) : FUserText(std::move(userText)) {}

std::vector<std::string> TJournalRules::Matches() {
  return {"SYSLOG_IDENTIFIER=systemd-logind", "SYSLOG_IDENTIFIER=sshd",
          "SYSLOG_IDENTIFIER=systemd-sleep", "SYSLOG_FACILITY=4", "SYSLOG_FACILITY=10"};
}

std::string TJournalRules::UserText(const std::string& name) const {
  if (FUserText) {
    auto text = FUserText(name);
    if (!text.empty())
      return text;
  }
  return name;
}

std::optional<TEventRecord> TJournalRules::Take(const TJournalEntry& entry) {
  if (!IsSystemEntry(entry))
    return std::nullopt;
  const auto identifier = entry.Field("SYSLOG_IDENTIFIER");
  const auto message = entry.Field("MESSAGE");
  if (identifier == "systemd-logind")
    return TakeLogind(entry, message);
  if (identifier == "systemd-sleep")
    return TakeSleep(entry, message);
  if (identifier == "sshd")
    return TakeSshd(entry, message);
  const auto facility = entry.Field("SYSLOG_FACILITY");
  if (facility == "4" || facility == "10")
    return TakePam(entry, message);
  return std::nullopt;
}

std::optional<TEventRecord> TJournalRules::TakeLogind(const TJournalEntry& entry,
                                                      std::string_view message) {
  const std::string boot(entry.Field("_BOOT_ID"));
  if (const auto opened = Between(message, "New session ", " of user ")) {
    auto user = message.substr(12 + opened->size() + 9);
    if (user.ends_with('.'))
      user.remove_suffix(1);
    if (opened->empty() || user.empty())
      return std::nullopt;
    const std::string name(user);
    FSessions[boot + "/" + std::string(*opened)] = name;
    std::string how;
    std::string details;
    if (const auto ssh = FSshLogons.find(name); ssh != FSshLogons.end()) {
      how = "via SSH";
      details = std::string(kSourceIp) + ssh->second.first + ":" + ssh->second.second;
      FSshLogons.erase(ssh);
    }
    return EntryRecord(entry, TEventKind::ekLogin, "User " + UserText(name) + " logged in " + how,
                       std::move(details));
  }
  if (const auto closed = Between(message, "Removed session ", ".")) {
    const auto session = FSessions.find(boot + "/" + std::string(*closed));
    if (session == FSessions.end())
      return std::nullopt;
    auto record = EntryRecord(entry, TEventKind::ekLogoff,
                              "User " + UserText(session->second) + " logged off");
    FSessions.erase(session);
    return record;
  }
  return std::nullopt;
}

std::optional<TEventRecord> TJournalRules::TakeSshd(const TJournalEntry& entry,
                                                    std::string_view message) {
  if (message.starts_with("Accepted ")) {
    if (auto logon = ParseSshLogon(message.substr(9)))
      FSshLogons[logon->User] = {logon->Address, logon->Port};
    return std::nullopt;
  }
  if (message.starts_with("Failed ")) {
    const auto logon = ParseSshLogon(message.substr(7));
    if (!logon || !IsDigits(logon->Port))
      return std::nullopt;
    return EntryRecord(entry, TEventKind::ekLoginFail,
                       "User " + UserText(logon->User) + " login failed",
                       std::string(kSourceIp) + logon->Address + ":" + logon->Port);
  }
  // sshd reports its failed logons itself ("Failed password ..."); its PAM line would repeat it.
  return std::nullopt;
}

std::optional<TEventRecord> TJournalRules::TakePam(const TJournalEntry& entry,
                                                   std::string_view message) {
  if (message.find("authentication failure;") == std::string_view::npos)
    return std::nullopt;
  const auto user = PamValue(message, "user");
  const auto host = PamValue(message, "rhost");
  const auto tty = PamValue(message, "tty");
  std::string details;
  if (!host.empty())
    details = std::string(kSourceIp) + host;
  else if (!tty.empty())
    details = "Workstation: " + tty;
  return EntryRecord(entry, TEventKind::ekLoginFail, "User " + UserText(user) + " login failed",
                     std::move(details));
}

std::optional<TEventRecord> TJournalRules::TakeSleep(const TJournalEntry& entry,
                                                     std::string_view message) {
  if (message.starts_with("Entering sleep state") || message.starts_with("Suspending system")) {
    FLastWasSleep = true;
    return EntryRecord(entry, TEventKind::ekSleep, kJournalSleep);
  }
  if (message.starts_with("System returned from sleep state") ||
      message.starts_with("System resumed")) {
    if (!FLastWasSleep)
      return std::nullopt;
    FLastWasSleep = false;
    return EntryRecord(entry, TEventKind::ekWakeup, kJournalWakeup);
  }
  return std::nullopt;
}

os::TEventRecords DpkgUpdates(std::string_view logText, std::set<std::string>& seen) {
  os::TEventRecords records;
  constexpr std::string_view kStatus = " status installed ";
  while (!logText.empty()) {
    const auto end = logText.find('\n');
    auto line = logText.substr(0, end);
    logText = end == std::string_view::npos ? std::string_view{} : logText.substr(end + 1);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    // "2024-01-15 10:23:45" is 19 characters.
    if (line.size() <= 19 || line.substr(19, kStatus.size()) != kStatus)
      continue;
    int parts[6] = {};
    bool valid = true;
    const int offsets[6] = {0, 5, 8, 11, 14, 17};
    const int lengths[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6 && valid; ++i) {
      const auto field =
          line.substr(static_cast<std::size_t>(offsets[i]), static_cast<std::size_t>(lengths[i]));
      valid =
          IsDigits(field) &&
          std::from_chars(field.data(), field.data() + field.size(), parts[i]).ec == std::errc{};
    }
    const auto package = remote::TrimText(line.substr(19 + kStatus.size()));
    if (!valid || package.empty() || package.find(' ') == std::string::npos)
      continue;
    model::TDateTime timestamp;
    try {
      timestamp = model::TDateTime::FromParts(
          {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], 0});
    } catch (const std::exception&) {
      continue;
    }
    if (!seen.insert(package).second)
      continue;
    TEventRecord record;
    record.Kind = TEventKind::ekUpdate;
    record.Timestamp = timestamp;
    record.Source = "dpkg";
    record.Description = std::string(kJournalUpdate);
    record.Details = package;
    records.push_back(std::move(record));
  }
  return records;
}

int FindJournalEntry(const os::TEventRecords& records, os::TEventKind kind,
                     model::TDateTime timestamp) {
  const auto milliseconds = [](model::TDateTime value) {
    return std::llround(value.Value * model::kMillisecondsPerDay);
  };
  const auto wanted = milliseconds(timestamp);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].Kind == kind && milliseconds(records[i].Timestamp) == wanted)
      return static_cast<int>(i);
  return -1;
}

void AddJournalEntry(os::TEventRecords& records, os::TEventRecord record) {
  if (FindJournalEntry(records, record.Kind, record.Timestamp) < 0)
    records.push_back(std::move(record));
}

void FinishJournal(os::TEventRecords& records, model::TDateTime now) {
  const auto today = std::floor(now.Value);
  std::erase_if(records, [today](const TEventRecord& record) {
    return std::floor(record.Timestamp.Value) > today;
  });
  std::stable_sort(
      records.begin(), records.end(),
      [](const TEventRecord& a, const TEventRecord& b) { return a.Timestamp < b.Timestamp; });
}

} // namespace ostrel::explorer
