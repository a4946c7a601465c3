#include "core/model/DateTime.h"

#include "core/model/DateTimeError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include <fmt/format.h>

namespace ostrel::model {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochFromUnixDays = -25569;

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, TDateTimeParts& parts) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  parts.Year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  parts.Month = static_cast<int>(month);
  parts.Day = static_cast<int>(day);
}

TDateTime FromDayAndMs(std::int64_t day, std::int64_t ms) {
  const double time = static_cast<double>(ms) / kMillisecondsPerDay;
  const auto days = static_cast<double>(day);
  return TDateTime{day < 0 ? days - time : days + time};
}

} // namespace

TDateTime TDateTime::FromParts(const TDateTimeParts& parts) {
  if (parts.Year < 1 || parts.Year > 9999 || parts.Month < 1 || parts.Month > 12 || parts.Day < 1 ||
      parts.Day > DaysInMonth(parts.Year, parts.Month)) {
    throw EDateTimeError(fmt::format("{:04d}-{:02d}-{:02d} is not a valid date", parts.Year,
                                     parts.Month, parts.Day));
  }
  if (parts.Hour < 0 || parts.Hour > 23 || parts.Minute < 0 || parts.Minute > 59 ||
      parts.Second < 0 || parts.Second > 59 || parts.Millisecond < 0 || parts.Millisecond > 999) {
    throw EDateTimeError(fmt::format("{:02d}:{:02d}:{:02d}.{:03d} is not a valid time", parts.Hour,
                                     parts.Minute, parts.Second, parts.Millisecond));
  }
  const std::int64_t day = DaysFromCivil(parts.Year, parts.Month, parts.Day) - kEpochFromUnixDays;
  const std::int64_t ms =
      ((std::int64_t{parts.Hour} * 60 + parts.Minute) * 60 + parts.Second) * 1000 +
      parts.Millisecond;
  return FromDayAndMs(day, ms);
}

TDateTime TDateTime::FromDate(int year, int month, int day) {
  return FromParts(TDateTimeParts{year, month, day, 0, 0, 0, 0});
}

double TDateTime::DatePart() const {
  return std::trunc(Value);
}

double TDateTime::TimePart() const {
  return std::fabs(Value - std::trunc(Value));
}

bool TDateTime::IsValid() const {
  // The fraction of a negative value counts away from zero: -693593.5 is 0001-01-01 12:00.
  if (!std::isfinite(Value) || Value <= kMinDateTimeValue - 1.0 || Value >= kEndDateTimeValue)
    return false;
  const TDateTimeParts parts = ToParts();
  return parts.Year >= 1 && parts.Year <= 9999;
}

TDateTimeParts TDateTime::ToParts() const {
  if (!std::isfinite(Value) || std::fabs(Value) > 1e7)
    return TDateTimeParts{};
  auto day = static_cast<std::int64_t>(DatePart());
  auto ms = static_cast<std::int64_t>(std::llround(TimePart() * kMillisecondsPerDay));
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    ++day;
  }
  TDateTimeParts parts;
  CivilFromDays(day + kEpochFromUnixDays, parts);
  parts.Hour = static_cast<int>(ms / 3600000);
  parts.Minute = static_cast<int>(ms / 60000 % 60);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.Millisecond = static_cast<int>(ms % 1000);
  return parts;
}

TDateTime TDateTime::FromTimePoint(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  const auto seconds = floor<std::chrono::seconds>(instant);
  const auto ms = duration_cast<milliseconds>(instant - seconds).count();
  const std::time_t time = system_clock::to_time_t(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  const std::int64_t day = DaysFromCivil(std::int64_t{local.tm_year} + 1900,
                                         std::int64_t{local.tm_mon} + 1, local.tm_mday) -
                           kEpochFromUnixDays;
  return FromDayAndMs(
      day,
      ((std::int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59)) * 1000 +
          ms);
}

std::chrono::system_clock::time_point TDateTime::ToTimePoint() const {
  const TDateTimeParts parts = IsValid() ? ToParts() : TDateTimeParts{};
  std::tm local{};
  local.tm_year = parts.Year - 1900;
  local.tm_mon = parts.Month - 1;
  local.tm_mday = parts.Day;
  local.tm_hour = parts.Hour;
  local.tm_min = parts.Minute;
  local.tm_sec = parts.Second;
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  return std::chrono::system_clock::from_time_t(time) +
         std::chrono::milliseconds(parts.Millisecond);
}

TDateTime TDateTime::Now() {
  return FromTimePoint(std::chrono::system_clock::now());
}

} // namespace ostrel::model
