#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::settings {

// Text forms of settings values. Date-times are days since 1899-12-30 with the time of day as
// fraction (for days before that date the fraction counts backwards, as the date-time type of
// our files always has). Every Text To... function trims blanks and gives its default for text
// that does not parse.

[[nodiscard]] std::string IntegerToText(std::int64_t value);
// Decimal with an optional sign, or hexadecimal after "0x"/"0X" (up to 16 digits, two's
// complement).
[[nodiscard]] std::optional<std::int64_t> ParseInteger(std::string_view text);
[[nodiscard]] std::int64_t TextToInteger(std::string_view text, std::int64_t defaultValue);

// "1" and "0"; on reading any integer other than 0 is true.
[[nodiscard]] std::string BooleanToText(bool value);
[[nodiscard]] bool TextToBoolean(std::string_view text, bool defaultValue);

// "." as decimal separator, shortest form that reads back to the same double.
[[nodiscard]] std::string FloatToText(double value);
[[nodiscard]] double TextToFloat(std::string_view text, double defaultValue);

// "2019-07-21 12:15:49"; milliseconds are dropped. A value outside the years 1 to 9999 (or not
// finite) has no text form and is written empty.
[[nodiscard]] std::string DateTimeToText(double value);
[[nodiscard]] std::optional<double> ParseDateTime(std::string_view text);
[[nodiscard]] double TextToDateTime(std::string_view text, double defaultValue);

} // namespace ostrel::settings
