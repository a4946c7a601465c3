#pragma once

#include "core/model/DateTime.h"
#include "core/model/FormatSettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::model {

// Splits comma text: items end at a comma or at a blank (any character up to U+0020) outside
// double quotes; a quoted item may hold both, with "" for a quote; blanks around items are
// skipped; a comma before the end adds an empty item.
[[nodiscard]] std::vector<std::string> SplitCommaText(std::string_view text);

// The first item of a comma list; with a non-empty prefix the first item that begins with it
// (case-sensitively). Empty when there is none.
[[nodiscard]] std::string GetListItem(std::string_view list, std::string_view prefix = {});

// Replaces every occurrence of find, case-sensitively, left to right; replaced text is never
// scanned again. An empty find changes nothing.
[[nodiscard]] std::string ReplaceString(std::string_view text, std::string_view find,
                                        std::string_view replace);

// Reduces every run of blanks to a single blank.
[[nodiscard]] std::string CollapseSpaces(std::string_view text);

// A fixed-point number with the given decimals and the settings' decimal separator.
[[nodiscard]] std::string FormatFixed(double value, int decimals, const TFormatSettings& settings);

// "1.50 MB": 1024-based units chosen by the size rounded to whole bytes, two decimals.
[[nodiscard]] std::string FormatByteSize(double bytes, const TFormatSettings& settings);
[[nodiscard]] std::string FormatByteSize(double bytes);

// "001 02:03:04": days with at least three digits, then the time of day; with shortForm and no
// whole day only "02:03:04". A negative duration is written with a leading "-".
[[nodiscard]] std::string FormatUptime(bool shortForm, std::int64_t seconds);
// FormatUptime of the whole seconds, followed by ".mmm" unless noMilliseconds.
[[nodiscard]] std::string FormatUptimeMs(bool noMilliseconds, bool shortForm,
                                         std::int64_t milliseconds);

// Expands the strftime conversions listed at TFormatSettings for a local date-time.
[[nodiscard]] std::string FormatDateTimeText(std::string_view format, TDateTime value,
                                             const TFormatSettings& settings);
[[nodiscard]] std::string DateToStr(TDateTime value, const TFormatSettings& settings);
[[nodiscard]] std::string TimeToStr(TDateTime value, const TFormatSettings& settings);
// Short date, a blank and long time.
[[nodiscard]] std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// The short date of value when it is above 0, else defaultText.
[[nodiscard]] std::string DateToStrDef(std::string_view defaultText, TDateTime value,
                                       const TFormatSettings& settings);
[[nodiscard]] std::string DateToStrDef(std::string_view defaultText, TDateTime value);
// The date and time of value when it is above minimum, else defaultText.
[[nodiscard]] std::string DateTimeToStrDef(std::string_view defaultText, TDateTime value,
                                           double minimum, const TFormatSettings& settings);
[[nodiscard]] std::string DateTimeToStrDef(std::string_view defaultText, TDateTime value,
                                           double minimum);

} // namespace ostrel::model
