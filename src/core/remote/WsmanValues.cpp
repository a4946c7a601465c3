// Values of WS-Management answers in the text forms WMI shows: scalars, reals, CIM dates and
// intervals.
#include "core/remote/WsmanXml.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <string>

namespace ostrel::remote {

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads digits at `at` (exactly `count` of them) into `value`.
bool Digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  if (at + count > text.size() || !AllDigits(text.substr(at, count)))
    return false;
  std::from_chars(text.data() + at, text.data() + at + count, value);
  at += count;
  return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c)
    return false;
  ++at;
  return true;
}

std::string Micro(std::string_view fraction) {
  std::string micro(fraction.substr(0, 6));
  micro.resize(6, '0');
  return micro;
}

// A real in the text form WinRM writes, with more digits than WMI shows, in general format with
// 15 significant digits; every other text unchanged (short reals and texts such as "1.10" alike).
std::string RealText(const std::string& text) {
  if (text.empty() || IsWsmanInteger(text) || text.size() > 64)
    return text;
  bool point = false;
  bool exponent = false;
  std::size_t digits = 0;
  std::size_t at = text[0] == '-' ? 1 : 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      if (!exponent && (digits > 0 || c != '0'))
        ++digits;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'E' || c == 'e') && !exponent && at > 0) {
      exponent = true;
      if (at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-'))
        ++at;
      if (at + 1 >= text.size())
        return text;
    } else {
      return text;
    }
  }
  if (!exponent && digits <= 15)
    return text;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return text;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return buffer;
}

std::string ScalarText(const TWsmanValue& value) {
  switch (value.Kind) {
  case TWsmanValueKind::Nil:
    return "NULL";
  case TWsmanValueKind::Object:
    return "<CIM Object>";
  case TWsmanValueKind::Datetime:
  case TWsmanValueKind::Interval:
  case TWsmanValueKind::Reference:
    return value.Text;
  case TWsmanValueKind::Text:
    break;
  }
  if (value.Text == "true")
    return "True";
  if (value.Text == "false")
    return "False";
  return RealText(value.Text);
}

} // namespace

bool IsWsmanInteger(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    text.remove_prefix(1);
  return AllDigits(text);
}

std::string FormatWsmanProperty(const TWsmanProperty& property) {
  if (property.Values.size() == 1)
    return ScalarText(property.Values.front());
  const bool integers =
      std::all_of(property.Values.begin(), property.Values.end(), [](const auto& v) {
        return v.Kind == TWsmanValueKind::Text && IsWsmanInteger(v.Text);
      });
  std::string text;
  for (std::size_t i = 0; i < property.Values.size(); ++i) {
    if (i > 0)
      text += integers ? ";" : "|";
    text += integers ? property.Values[i].Text : ScalarText(property.Values[i]);
  }
  return text;
}

os::TInstanceProperties FormatWsmanObject(const TWsmanObject& object) {
  os::TInstanceProperties properties;
  properties.reserve(object.Properties.size());
  for (const auto& property : object.Properties)
    properties.push_back({property.Name, FormatWsmanProperty(property)});
  return properties;
}

std::string CimDatetime(std::string_view text) {
  std::size_t at = 0;
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!Digits(text, at, 4, year) || !Expect(text, at, '-') || !Digits(text, at, 2, month) ||
      !Expect(text, at, '-') || !Digits(text, at, 2, day) || !Expect(text, at, 'T') ||
      !Digits(text, at, 2, hour) || !Expect(text, at, ':') || !Digits(text, at, 2, minute) ||
      !Expect(text, at, ':') || !Digits(text, at, 2, second))
    return std::string(text);
  std::string_view fraction;
  if (at < text.size() && text[at] == '.') {
    const std::size_t start = ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0)
      ++at;
    fraction = text.substr(start, at - start);
    if (fraction.empty())
      return std::string(text);
  }
  int offset = 0;
  char sign = '+';
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    sign = text[at++];
    int offsetHours = 0;
    int offsetMinutes = 0;
    if (!Digits(text, at, 2, offsetHours) || !Expect(text, at, ':') ||
        !Digits(text, at, 2, offsetMinutes))
      return std::string(text);
    offset = offsetHours * 60 + offsetMinutes;
  }
  if (at != text.size() || offset > 999)
    return std::string(text);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d.%s%c%03d", year, month, day, hour,
                minute, second, Micro(fraction).c_str(), sign, offset);
  return buffer;
}

std::string CimInterval(std::string_view text) {
  if (text.size() < 2 || text.front() != 'P')
    return std::string(text);
  long long days = 0;
  long long hours = 0;
  long long minutes = 0;
  long long seconds = 0;
  std::string_view fraction;
  bool time = false;
  std::size_t at = 1;
  while (at < text.size()) {
    if (text[at] == 'T') {
      if (time)
        return std::string(text);
      time = true;
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0)
      ++at;
    if (at == start || at - start > 12 || at >= text.size())
      return std::string(text);
    long long number = 0;
    std::from_chars(text.data() + start, text.data() + at, number);
    std::string_view part;
    if (text[at] == '.') {
      const std::size_t fractionStart = ++at;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0)
        ++at;
      part = text.substr(fractionStart, at - fractionStart);
      if (at >= text.size() || text[at] != 'S' || !time)
        return std::string(text);
    }
    const char unit = text[at++];
    if (unit == 'D' && !time)
      days += number;
    else if (unit == 'H' && time)
      hours = number;
    else if (unit == 'M' && time)
      minutes = number;
    else if (unit == 'S' && time) {
      seconds = number;
      fraction = part;
    } else
      return std::string(text); // years, months and weeks have no fixed length
  }
  // Carry into days so that every field stays in its range.
  seconds += minutes * 60 + hours * 3600;
  days += seconds / 86400;
  seconds %= 86400;
  if (days > 99999999)
    return std::string(text);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%08lld%02lld%02lld%02lld.%s:000", days, seconds / 3600,
                seconds / 60 % 60, seconds % 60, Micro(fraction).c_str());
  return buffer;
}

} // namespace ostrel::remote
