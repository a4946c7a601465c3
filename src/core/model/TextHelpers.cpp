#include "core/model/TextHelpers.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace ostrel::model {

namespace {

bool IsBlank(char c) {
  return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) {
    ++pos;
  }
}

// A quoted item starting at pos (on the opening quote); "" inside stands for one quote. An
// unterminated quote takes the rest of the text.
std::string ReadQuoted(std::string_view text, std::size_t& pos) {
  std::string item;
  ++pos;
  while (pos < text.size()) {
    if (text[pos] == '"') {
      if (pos + 1 < text.size() && text[pos + 1] == '"') {
        item += '"';
        pos += 2;
        continue;
      }
      ++pos;
      return item;
    }
    item += text[pos++];
  }
  return item;
}

// The day of the week, 0 = Sunday, of a calendar date.
int DayOfWeek(const TDateTimeParts& parts) {
  // 1899-12-30, day 0, was a Saturday.
  const auto day =
      static_cast<std::int64_t>(TDateTime::FromDate(parts.Year, parts.Month, parts.Day).Value);
  return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

// The magnitude in an unsigned type, so that the most negative value has one.
std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? 0U - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

std::string FormatDuration(bool negative, std::uint64_t seconds, bool shortForm) {
  const std::uint64_t days = seconds / 86400;
  const std::uint64_t rest = seconds % 86400;
  std::string text = negative ? "-" : "";
  if (!shortForm || days != 0) {
    text += fmt::format("{:03d} ", days);
  }
  text += fmt::format("{:02d}:{:02d}:{:02d}", rest / 3600, rest / 60 % 60, rest % 60);
  return text;
}

} // namespace

std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  SkipBlanks(text, pos);
  while (pos < text.size()) {
    if (text[pos] == '"') {
      items.push_back(ReadQuoted(text, pos));
    } else {
      const std::size_t start = pos;
      while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != ',' && text[pos] != '\0') {
        ++pos;
      }
      items.emplace_back(text.substr(start, pos - start));
    }
    SkipBlanks(text, pos);
    if (pos < text.size() && text[pos] == ',') {
      if (pos + 1 == text.size()) {
        items.emplace_back();
      }
      ++pos;
      SkipBlanks(text, pos);
    }
  }
  return items;
}

std::string GetListItem(std::string_view list, std::string_view prefix) {
  for (std::string& item : SplitCommaText(list)) {
    if (std::string_view(item).starts_with(prefix)) {
      return std::move(item);
    }
  }
  return {};
}

std::string ReplaceString(std::string_view text, std::string_view find, std::string_view replace) {
  if (find.empty()) {
    return std::string(text);
  }
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  while (true) {
    const std::size_t hit = text.find(find, pos);
    if (hit == std::string_view::npos) {
      result.append(text.substr(pos));
      return result;
    }
    result.append(text.substr(pos, hit - pos));
    result.append(replace);
    pos = hit + find.size();
  }
}

std::string CollapseSpaces(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    if (c == ' ' && !result.empty() && result.back() == ' ') {
      continue;
    }
    result += c;
  }
  return result;
}

std::string FormatFixed(double value, int decimals, const TFormatSettings& settings) {
  std::string text = fmt::format("{:.{}f}", value, decimals);
  if (settings.DecimalSeparator != ".") {
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
      text.replace(point, 1, settings.DecimalSeparator);
    }
  }
  return text;
}

std::string FormatByteSize(double bytes, const TFormatSettings& settings) {
  constexpr double kKilo = 1024.0;
  constexpr double kMega = kKilo * 1024.0;
  constexpr double kGiga = kMega * 1024.0;
  // Whole bytes decide the unit, halves rounding to even.
  const double rounded = std::nearbyint(bytes);
  if (rounded >= kGiga) {
    return FormatFixed(bytes / kGiga, 2, settings) + " GB";
  }
  if (rounded >= kMega) {
    return FormatFixed(bytes / kMega, 2, settings) + " MB";
  }
  if (rounded >= kKilo) {
    return FormatFixed(bytes / kKilo, 2, settings) + " KB";
  }
  return FormatFixed(bytes, 2, settings) + " B";
}

std::string FormatByteSize(double bytes) {
  return FormatByteSize(bytes, UserFormatSettings());
}

std::string FormatUptime(bool shortForm, std::int64_t seconds) {
  return FormatDuration(seconds < 0, Magnitude(seconds), shortForm);
}

std::string FormatUptimeMs(bool noMilliseconds, bool shortForm, std::int64_t milliseconds) {
  const std::uint64_t magnitude = Magnitude(milliseconds);
  std::string text = FormatDuration(milliseconds < 0, magnitude / 1000, shortForm);
  if (!noMilliseconds) {
    text += fmt::format(".{:03d}", magnitude % 1000);
  }
  return text;
}

std::string FormatDateTimeText(std::string_view format, TDateTime value,
                               const TFormatSettings& settings) {
  // A day count no calendar shows (from a damaged file) has no text.
  if (!value.IsValid())
    return {};
  const TDateTimeParts parts = value.ToParts();
  const auto month = static_cast<std::size_t>(parts.Month - 1);
  const auto weekDay = static_cast<std::size_t>(DayOfWeek(parts));
  const int hour12 = parts.Hour % 12 == 0 ? 12 : parts.Hour % 12;
  const std::string& amPm = parts.Hour < 12 ? settings.TimeAMString : settings.TimePMString;
  std::string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      text += format[i];
      continue;
    }
    char conversion = format[++i];
    // Flags, widths and the E/O modifiers select alternative forms; the plain form is used.
    while ((conversion == 'E' || conversion == 'O' || conversion == '-' || conversion == '_' ||
            conversion == '0' || conversion == '^' || conversion == '#') &&
           i + 1 < format.size()) {
      conversion = format[++i];
    }
    switch (conversion) {
    case 'd':
      text += fmt::format("{:02d}", parts.Day);
      break;
    case 'e':
      text += fmt::format("{:2d}", parts.Day);
      break;
    case 'm':
      text += fmt::format("{:02d}", parts.Month);
      break;
    case 'Y':
      text += fmt::format("{:04d}", parts.Year);
      break;
    case 'y':
      text += fmt::format("{:02d}", parts.Year % 100);
      break;
    case 'C':
      text += fmt::format("{:02d}", parts.Year / 100);
      break;
    case 'H':
      text += fmt::format("{:02d}", parts.Hour);
      break;
    case 'k':
      text += fmt::format("{:2d}", parts.Hour);
      break;
    case 'I':
      text += fmt::format("{:02d}", hour12);
      break;
    case 'l':
      text += fmt::format("{:2d}", hour12);
      break;
    case 'M':
      text += fmt::format("{:02d}", parts.Minute);
      break;
    case 'S':
      text += fmt::format("{:02d}", parts.Second);
      break;
    case 'p':
    case 'P':
      text += amPm;
      break;
    case 'b':
    case 'h':
      text += settings.ShortMonthNames[month];
      break;
    case 'B':
      text += settings.LongMonthNames[month];
      break;
    case 'a':
      text += settings.ShortDayNames[weekDay];
      break;
    case 'A':
      text += settings.LongDayNames[weekDay];
      break;
    case 'D':
      text += FormatDateTimeText("%m/%d/%y", value, settings);
      break;
    case 'F':
      text += FormatDateTimeText("%Y-%m-%d", value, settings);
      break;
    case 'T':
      text += FormatDateTimeText("%H:%M:%S", value, settings);
      break;
    case 'R':
      text += FormatDateTimeText("%H:%M", value, settings);
      break;
    case 'r':
      text += FormatDateTimeText("%I:%M:%S %p", value, settings);
      break;
    case 'n':
      text += '\n';
      break;
    case 't':
      text += '\t';
      break;
    case '%':
      text += '%';
      break;
    default:
      text += '%';
      text += conversion;
      break;
    }
  }
  return text;
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTimeText(settings.ShortDateFormat, value, settings);
}

std::string TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTimeText(settings.LongTimeFormat, value, settings);
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  if (!value.IsValid())
    return {};
  return DateToStr(value, settings) + " " + TimeToStr(value, settings);
}

std::string DateToStrDef(std::string_view defaultText, TDateTime value,
                         const TFormatSettings& settings) {
  return value.Value > 0 && value.IsValid() ? DateToStr(value, settings) : std::string(defaultText);
}

std::string DateToStrDef(std::string_view defaultText, TDateTime value) {
  return DateToStrDef(defaultText, value, UserFormatSettings());
}

std::string DateTimeToStrDef(std::string_view defaultText, TDateTime value, double minimum,
                             const TFormatSettings& settings) {
  return value.Value > minimum && value.IsValid() ? DateTimeToStr(value, settings)
                                                  : std::string(defaultText);
}

std::string DateTimeToStrDef(std::string_view defaultText, TDateTime value, double minimum) {
  return DateTimeToStrDef(defaultText, value, minimum, UserFormatSettings());
}

} // namespace ostrel::model
