#include "core/settings/ValueEncoding.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace ostrel::settings {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kUnixEpochDays = 25'569; // 1970-01-01 counted from 1899-12-30
constexpr double kFirstDay = -693'593.0;        // 0001-01-01
constexpr double kEndDay = 2'958'466.0;         // 10000-01-01

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct TCivilDate {
  std::int64_t Year;
  unsigned Month;
  unsigned Day;
};

TCivilDate CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool IsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads exactly `width` decimal digits at `pos`.
std::optional<unsigned> Digits(std::string_view text, std::size_t pos, std::size_t width) {
  unsigned value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

} // namespace

std::string IntegerToText(std::int64_t value) {
  return fmt::format("{}", value);
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || end != text.data() + text.size()) {
      return std::nullopt;
    }
    const auto result = static_cast<std::int64_t>(value);
    return negative ? static_cast<std::int64_t>(0U - value) : result;
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, 10);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (magnitude > kMax + 1) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(0U - magnitude);
  }
  if (magnitude > kMax) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(magnitude);
}

std::int64_t TextToInteger(std::string_view text, std::int64_t defaultValue) {
  return ParseInteger(text).value_or(defaultValue);
}

std::string BooleanToText(bool value) {
  return value ? "1" : "0";
}

bool TextToBoolean(std::string_view text, bool defaultValue) {
  const auto value = ParseInteger(text);
  return value ? *value != 0 : defaultValue;
}

std::string FloatToText(double value) {
  return fmt::format("{}", value);
}

double TextToFloat(std::string_view text, double defaultValue) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    return defaultValue;
  }
  return value;
}

std::string DateTimeToText(double value) {
  if (!std::isfinite(value) || value < kFirstDay || value >= kEndDay) {
    return {};
  }
  const auto ms = std::llround(value * static_cast<double>(kMsPerDay));
  const std::int64_t day = ms / kMsPerDay; // towards zero: the fraction of a negative date
  const std::int64_t time = (ms < 0 ? -ms : ms) % kMsPerDay;
  const TCivilDate date = CivilFromDays(day - kUnixEpochDays);
  const std::int64_t seconds = time / 1000;
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", date.Year, date.Month, date.Day,
                     seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::optional<double> ParseDateTime(std::string_view text) {
  text = Trim(text);
  // 2019-07-21 12:15:49
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  const auto second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second || *year < 1 || *month < 1 ||
      *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 || *minute > 59 ||
      *second > 59) {
    return std::nullopt;
  }
  const auto days = static_cast<double>(DaysFromCivil(*year, *month, *day) + kUnixEpochDays);
  const double time = static_cast<double>(*hour * 3600 + *minute * 60 + *second) / 86400.0;
  return days < 0 ? days - time : days + time;
}

double TextToDateTime(std::string_view text, double defaultValue) {
  return ParseDateTime(text).value_or(defaultValue);
}

} // namespace ostrel::settings
