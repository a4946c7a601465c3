#pragma once

#include <chrono>
#include <compare>

namespace ostrel::model {

// The parts of a calendar date and time of day, as the local clock shows them.
struct TDateTimeParts {
  int Year = 1899;
  int Month = 12; // 1..12
  int Day = 30;   // 1..31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;

  friend constexpr bool operator==(const TDateTimeParts&, const TDateTimeParts&) = default;
};

// A local date and time as a day count: the integral part counts days since 1899-12-30, the
// fraction is the time of day (0.5 = noon). Before the epoch the integral part is negative and
// the fraction still adds the time of day in magnitude (-1.25 is 1899-12-29 06:00). 0 is the
// value records use for "not known". Stored files carry this number, so it stays a plain double.
struct TDateTime {
  double Value = 0.0;

  // Throws EDateTimeError when a part is out of range (month 13, 31 April, hour 24, ...).
  [[nodiscard]] static TDateTime FromParts(const TDateTimeParts& parts);
  [[nodiscard]] static TDateTime FromDate(int year, int month, int day);
  // Rounded to the millisecond; a value that rounds up to midnight moves to the next day. A value
  // that is not IsValid() (from a damaged file: NaN, infinite, year 10000) gives the parts of 0,
  // 1899-12-30 00:00; callers that show dates test IsValid() first.
  [[nodiscard]] TDateTimeParts ToParts() const;
  // A finite day count whose date, rounded to the millisecond, lies in the years 1 to 9999.
  [[nodiscard]] bool IsValid() const;

  // The local wall-clock time of a system_clock instant (the user's time zone), and back.
  [[nodiscard]] static TDateTime FromTimePoint(std::chrono::system_clock::time_point instant);
  [[nodiscard]] std::chrono::system_clock::time_point ToTimePoint() const;
  [[nodiscard]] static TDateTime Now();

  // Days before the epoch count back from 0; the day of a negative value is its integral part.
  [[nodiscard]] double DatePart() const;
  // Time of day as a fraction of a day, always in [0, 1).
  [[nodiscard]] double TimePart() const;

  friend constexpr bool operator==(TDateTime, TDateTime) = default;
  friend constexpr auto operator<=>(TDateTime, TDateTime) = default;
};

inline constexpr double kMillisecondsPerDay = 86400000.0;
// The day counts of 0001-01-01 00:00 and of the day after 9999-12-31.
inline constexpr double kMinDateTimeValue = -693593.0;
inline constexpr double kEndDateTimeValue = 2958466.0;

} // namespace ostrel::model
