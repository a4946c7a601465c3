#include "core/explorer/linux/JournalEntry.h"

#include "core/remote/SystemText.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>

namespace ostrel::explorer {

namespace {

constexpr std::string_view kSystem = "System";
constexpr std::string_view kKernel = "Kernel";
constexpr std::string_view kAuthentication = "Authentication";
// 1970-01-01 as a day count.
constexpr double kUnixEpochDays = 25569.0;
constexpr double kMicrosecondsPerDay = 86400.0e6;

bool IsAuthenticationEntry(const TJournalEntry& entry) {
  const auto facility = entry.Field("SYSLOG_FACILITY");
  return facility == "4" || facility == "10";
}

} // namespace

std::string_view TJournalEntry::Field(std::string_view name) const {
  const auto found = Fields.find(name);
  return found == Fields.end() ? std::string_view{} : std::string_view{found->second};
}

const std::vector<std::string>& JournalFieldNames() {
  static const std::vector<std::string> kNames{
      "PRIORITY", "SYSLOG_IDENTIFIER", "SYSLOG_FACILITY", "_SYSTEMD_UNIT",
      "_COMM",    "_TRANSPORT",        "MESSAGE_ID",      "_HOSTNAME",
      "_UID",     "MESSAGE",           "_BOOT_ID"};
  return kNames;
}

os::TLogContainers JournalContainers() {
  return {
      {std::string(kSystem), {}}, {std::string(kKernel), {}}, {std::string(kAuthentication), {}}};
}

std::optional<std::vector<std::string>> JournalContainerMatches(std::string_view name) {
  const auto lower = settings::AsciiLowerText(name);
  if (lower == settings::AsciiLowerText(kSystem))
    return std::vector<std::string>{};
  if (lower == settings::AsciiLowerText(kKernel))
    return std::vector<std::string>{"_TRANSPORT=kernel"};
  if (lower == settings::AsciiLowerText(kAuthentication))
    return std::vector<std::string>{"SYSLOG_FACILITY=4", "SYSLOG_FACILITY=10"};
  return std::nullopt;
}

std::string JournalSource(const TJournalEntry& entry) {
  for (const auto* name : {"SYSLOG_IDENTIFIER", "_SYSTEMD_UNIT", "_COMM"}) {
    const auto value = entry.Field(name);
    if (!value.empty())
      return std::string(value);
  }
  return entry.Field("_TRANSPORT") == "kernel" ? "kernel" : "";
}

std::uint32_t JournalEventID(const TJournalEntry& entry) {
  const auto id = entry.Field("MESSAGE_ID");
  if (id.size() != 32 ||
      !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
    return 0;
  std::uint32_t value = 0;
  const auto low = id.substr(28);
  std::from_chars(low.data(), low.data() + low.size(), value, 16);
  return value;
}

os::TEventType JournalEventType(const TJournalEntry& entry) {
  if (IsAuthenticationEntry(entry)) {
    const auto message = entry.Field("MESSAGE");
    if (message.starts_with("Accepted "))
      return os::TEventType::etAuditSuccess;
    if (message.starts_with("Failed password ") || message.starts_with("Invalid user ") ||
        message.find("authentication failure") != std::string_view::npos)
      return os::TEventType::etAuditFailure;
  }
  const auto priority = entry.Field("PRIORITY");
  if (priority.size() == 1 && priority[0] >= '0' && priority[0] <= '3')
    return os::TEventType::etError;
  if (priority == "4")
    return os::TEventType::etWarning;
  return os::TEventType::etInformation;
}

model::TDateTime JournalTime(std::uint64_t realtimeMicroseconds, bool toLocal) {
  if (toLocal) {
    const auto since = std::chrono::microseconds(static_cast<std::int64_t>(realtimeMicroseconds));
    return model::TDateTime::FromTimePoint(std::chrono::system_clock::time_point(since));
  }
  return {kUnixEpochDays + static_cast<double>(realtimeMicroseconds) / kMicrosecondsPerDay};
}

os::TLogRecord JournalLogRecord(const TJournalEntry& entry, const os::TLogQuery& query,
                                const TUserNameLookup& lookupName) {
  os::TLogRecord record;
  record.EventType = JournalEventType(entry);
  record.DateTime = JournalTime(entry.RealtimeMicroseconds, query.ConvertTimeToLocal);
  record.Source = JournalSource(entry);
  record.Category = std::string(entry.Field("_BOOT_ID"));
  record.EventID = JournalEventID(entry);
  const auto uidText = entry.Field("_UID");
  if (!uidText.empty()) {
    record.Username = std::string(uidText);
    std::uint32_t uid = 0;
    const auto [end, error] = std::from_chars(uidText.data(), uidText.data() + uidText.size(), uid);
    if (query.LookupSID && lookupName && error == std::errc{} &&
        end == uidText.data() + uidText.size()) {
      auto name = lookupName(uid);
      if (!name.empty())
        record.Username = std::move(name);
    }
  }
  record.Computer = std::string(entry.Field("_HOSTNAME"));
  record.Description = remote::TrimText(entry.Field("MESSAGE"));
  record.Cursor = entry.Cursor;
  return record;
}

bool PassesSourceFilter(std::string_view source, std::string_view filter) {
  if (filter.empty())
    return true;
  const auto haystack = settings::AsciiLowerText(filter) + ",";
  return haystack.find(settings::AsciiLowerText(source) + ",") != std::string::npos;
}

} // namespace ostrel::explorer
