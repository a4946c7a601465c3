#include "core/inventory/InventoryTime.h"

#include "core/model/DateTime.h"
#include "core/model/DateTimeError.h"
#include "core/net/IntegerText.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <limits>

namespace ostrel::inventory {
namespace {

// At most about a century back, so that no product overflows.
constexpr std::int64_t kMaxSpan = std::int64_t{100} * 366 * 86400;

std::optional<int> DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size())
    return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<std::int64_t> ParseLocalTime(std::string_view text) {
  // YYYY-MM-DD, then optionally " HH:MM" or "THH:MM", then optionally ":SS".
  if (text.size() != 10 && text.size() != 16 && text.size() != 19)
    return std::nullopt;
  model::TDateTimeParts parts;
  const auto year = DigitsAt(text, 0, 4);
  const auto month = DigitsAt(text, 5, 2);
  const auto day = DigitsAt(text, 8, 2);
  if (!year || !month || !day || text[4] != '-' || text[7] != '-')
    return std::nullopt;
  parts.Year = *year;
  parts.Month = *month;
  parts.Day = *day;
  if (text.size() >= 16) {
    const auto hour = DigitsAt(text, 11, 2);
    const auto minute = DigitsAt(text, 14, 2);
    if ((text[10] != ' ' && text[10] != 'T') || text[13] != ':' || !hour || !minute)
      return std::nullopt;
    parts.Hour = *hour;
    parts.Minute = *minute;
  }
  if (text.size() == 19) {
    const auto second = DigitsAt(text, 17, 2);
    if (text[16] != ':' || !second)
      return std::nullopt;
    parts.Second = *second;
  }
  try {
    const auto instant = model::TDateTime::FromParts(parts).ToTimePoint();
    return std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
  } catch (const model::EDateTimeError&) {
    return std::nullopt;
  }
}

} // namespace

std::optional<std::int64_t> ParseDuration(std::string_view text) {
  if (text.size() < 2)
    return std::nullopt;
  std::int64_t unit = 0;
  switch (text.back()) {
  case 's':
    unit = 1;
    break;
  case 'm':
    unit = 60;
    break;
  case 'h':
    unit = 3600;
    break;
  case 'd':
    unit = 86400;
    break;
  case 'w':
    unit = 7 * 86400;
    break;
  default:
    return std::nullopt;
  }
  const auto digits = text.substr(0, text.size() - 1);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const auto count = net::TryStrToInt(digits);
  if (!count || *count <= 0 || *count > kMaxSpan / unit)
    return std::nullopt;
  return *count * unit;
}

std::optional<std::int64_t> ParseSince(std::string_view text, std::int64_t now) {
  if (const auto span = ParseDuration(text))
    return now - *span;
  return ParseLocalTime(text);
}

std::string FormatInventoryTime(std::int64_t seconds) {
  if (seconds == 0)
    return {};
  const auto parts = model::TDateTime::FromTimePoint(
                         std::chrono::system_clock::time_point(std::chrono::seconds(seconds)))
                         .ToParts();
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", parts.Year, parts.Month, parts.Day,
                     parts.Hour, parts.Minute, parts.Second);
}

std::int64_t InventoryTimeNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

} // namespace ostrel::inventory
