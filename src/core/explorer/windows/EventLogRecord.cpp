#include "core/explorer/windows/EventLogRecord.h"

#include "core/remote/SystemText.h"
#include "core/settings/SameText.h"
#include "core/text/Windows1252.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace ostrel::explorer {

namespace {

void CheckWqlText(std::string_view text) {
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    throw EWqlText("a WQL value must not hold control characters");
}

template <typename T> std::optional<T> Number(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::string_view Value(const os::TInstanceProperties& object, std::string_view name) {
  for (const auto& property : object)
    if (settings::SameText(property.Name, name))
      return property.Value == "NULL" ? std::string_view() : std::string_view(property.Value);
  return {};
}

os::TEventType EventTypeOf(std::string_view value) {
  switch (Number<int>(value).value_or(0)) {
  case 1:
    return os::TEventType::etError;
  case 2:
    return os::TEventType::etWarning;
  case 4:
    return os::TEventType::etAuditSuccess;
  case 5:
    return os::TEventType::etAuditFailure;
  default:
    return os::TEventType::etInformation;
  }
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month + (month > 2 ? -3U : 9U)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

std::string WqlQuote(std::string_view text) {
  CheckWqlText(text);
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string WqlEndsWithPattern(std::string_view suffix) {
  CheckWqlText(suffix);
  std::string pattern = "%";
  for (const char c : suffix) {
    if (c == '%' || c == '_' || c == '[')
      pattern += std::string("[") + c + "]";
    else
      pattern += c;
  }
  return WqlQuote(pattern);
}

bool SourcePassesFilter(std::string_view filter, std::string_view source) {
  if (filter.empty())
    return true;
  const std::string haystack = std::string(filter) + ",";
  const std::string needle = std::string(source) + ",";
  const auto lower = [](char a, char b) {
    return settings::AsciiLower(a) == settings::AsciiLower(b);
  };
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), lower) !=
         haystack.end();
}

std::optional<std::chrono::system_clock::time_point> CimDateTimeToTimePoint(std::string_view text) {
  // yyyymmddHHMMSS.mmmmmm+UUU
  if (text.size() != 25 || text[14] != '.' || (text[21] != '+' && text[21] != '-'))
    return std::nullopt;
  const auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
    const std::string_view part = text.substr(at, count);
    if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    return Number<int>(part);
  };
  const auto year = digits(0, 4);
  const auto month = digits(4, 2);
  const auto day = digits(6, 2);
  const auto hour = digits(8, 2);
  const auto minute = digits(10, 2);
  const auto second = digits(12, 2);
  const auto micro = digits(15, 6);
  const auto offset = digits(22, 3);
  if (!year || !month || !day || !hour || !minute || !second || !micro || !offset)
    return std::nullopt;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // the clock's nanoseconds reach from 1677 to 2262; an event log holds nothing outside
  if (*year < 1700 || *year > 2200 || *month < 1 || *month > 12 || *day < 1 ||
      *day > kDays[*month - 1] || *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  if (*month == 2 && *day == 29 && !leap)
    return std::nullopt;
  using namespace std::chrono;
  const std::int64_t days =
      DaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  const std::int64_t local = ((days * 24 + *hour) * 60 + *minute) * 60 + *second;
  const int offsetMinutes = text[21] == '-' ? -*offset : *offset;
  return system_clock::time_point(duration_cast<system_clock::duration>(
      seconds(local - std::int64_t{offsetMinutes} * 60) + microseconds(*micro)));
}

std::vector<std::string> WmiArrayValues(std::string_view value) {
  std::vector<std::string> values;
  if (value.empty() || value == "NULL")
    return values;
  char separator = '|';
  if (value.find('|') == std::string_view::npos) {
    // integers joined by ";" when every piece is one
    bool integers = value.find(';') != std::string_view::npos;
    std::size_t start = 0;
    while (integers && start <= value.size()) {
      const std::size_t end = std::min(value.find(';', start), value.size());
      const std::string_view piece = value.substr(start, end - start);
      integers = !piece.empty() && (Number<std::int64_t>(piece) || Number<std::uint64_t>(piece));
      start = end + 1;
    }
    if (!integers)
      return {std::string(value)};
    separator = ';';
  }
  std::size_t start = 0;
  while (start <= value.size()) {
    const std::size_t end = std::min(value.find(separator, start), value.size());
    values.emplace_back(value.substr(start, end - start));
    start = end + 1;
  }
  return values;
}

std::string BinaryDataText(const std::vector<unsigned char>& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0)
      text += ',';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

std::string CharDataText(const std::vector<unsigned char>& bytes) {
  std::string raw;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0)
      raw += ',';
    raw += bytes[i] < 32 || bytes[i] == ',' ? '.' : static_cast<char>(bytes[i]);
  }
  return text::Windows1252ToUtf8(raw);
}

os::TLogRecord LogRecordFromWmi(const os::TInstanceProperties& object, bool toLocal) {
  os::TLogRecord record;
  record.EventType = EventTypeOf(Value(object, "EventType"));
  if (const auto instant = CimDateTimeToTimePoint(Value(object, "TimeGenerated"))) {
    if (toLocal) {
      record.DateTime = model::TDateTime::FromTimePoint(*instant);
    } else {
      using namespace std::chrono;
      constexpr double kUnixEpochDay = 25569.0;
      record.DateTime.Value =
          kUnixEpochDay +
          static_cast<double>(duration_cast<milliseconds>(instant->time_since_epoch()).count()) /
              model::kMillisecondsPerDay;
    }
  }
  record.Source = Value(object, "SourceName");
  record.Category = Value(object, "Category");
  record.EventID = Number<std::uint32_t>(Value(object, "EventCode")).value_or(0) & 0xFFFF;
  const std::string_view user = Value(object, "User");
  if (const auto slash = user.find('\\'); slash != std::string_view::npos) {
    record.Domain = user.substr(0, slash);
    record.Username = user.substr(slash + 1);
  } else {
    record.Username = user;
  }
  record.Computer = Value(object, "ComputerName");
  std::string description;
  const auto strings = WmiArrayValues(Value(object, "InsertionStrings"));
  for (std::size_t i = 0; i < strings.size(); ++i)
    description += (i > 0 ? "\r" : "") + strings[i];
  record.Description = remote::TrimText(description);
  std::vector<unsigned char> bytes;
  for (const auto& piece : WmiArrayValues(Value(object, "Data"))) {
    const auto byte = Number<unsigned>(piece);
    if (!byte || *byte > 0xFF) {
      bytes.clear(); // not a byte array: no data rather than wrong data
      break;
    }
    bytes.push_back(static_cast<unsigned char>(*byte));
  }
  record.BinaryData = BinaryDataText(bytes);
  record.CharData = CharDataText(bytes);
  record.Cursor = Value(object, "RecordNumber");
  return record;
}

} // namespace ostrel::explorer
