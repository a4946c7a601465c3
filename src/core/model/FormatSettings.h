#pragma once

#include <array>
#include <string>

namespace ostrel::model {

// How dates, times and decimals are written for the user. A plain value, so that threads and
// tests can hold their own. Date and time formats use the strftime conversions (%d %m %Y %y %e
// %H %I %M %S %p %b %B %a %A %D %T %R %r %F %%), expanded by FormatDateTimeText.
struct TFormatSettings {
  std::string ShortDateFormat;
  std::string LongTimeFormat;
  std::string DecimalSeparator;
  std::string ThousandSeparator;
  std::string TimeAMString;
  std::string TimePMString;
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  std::array<std::string, 7> ShortDayNames; // Sunday first
  std::array<std::string, 7> LongDayNames;

  friend bool operator==(const TFormatSettings&, const TFormatSettings&) = default;
};

// Year-first dates, 24-hour times, "." for decimals and English names: the same everywhere,
// for tests and for machine-facing text.
[[nodiscard]] TFormatSettings FixedFormatSettings();

// The user's conventions from the POSIX locale (LC_ALL, LC_TIME and LC_NUMERIC, LANG). The C and
// POSIX locales, and a locale that is not installed, give FixedFormatSettings.
[[nodiscard]] TFormatSettings UserFormatSettings();

} // namespace ostrel::model
