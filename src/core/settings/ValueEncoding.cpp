#include "core/settings/ValueEncoding.h"

#include "core/model/DateTime.h"
#include "core/model/DateTimeError.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace ostrel::settings {
namespace {

constexpr double kFirstDay = -693'593.0; // 0001-01-01
constexpr double kEndDay = 2'958'466.0;  // 10000-01-01

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Reads exactly `width` decimal digits at `pos`.
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t width) {
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
    value = value * 10 + (text[i] - '0');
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
  const model::TDateTimeParts parts = model::TDateTime{value}.ToParts();
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", parts.Year, parts.Month, parts.Day,
                     parts.Hour, parts.Minute, parts.Second);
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
  if (!year || !month || !day || !hour || !minute || !second) {
    return std::nullopt;
  }
  try {
    return model::TDateTime::FromParts({*year, *month, *day, *hour, *minute, *second, 0}).Value;
  } catch (const model::EDateTimeError&) {
    return std::nullopt;
  }
}

double TextToDateTime(std::string_view text, double defaultValue) {
  return ParseDateTime(text).value_or(defaultValue);
}

} // namespace ostrel::settings
