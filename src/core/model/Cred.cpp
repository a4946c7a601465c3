#include "core/model/Cred.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ostrel::model {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The integer syntax of stored flags: leading blanks, an optional sign, decimal digits or "$"/"0x"
// followed by hexadecimal digits. Anything else is not an integer.
bool IsIntegerOne(std::string_view text) {
  std::size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) {
    return false;
  }
  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') {
    negative = text[pos] == '-';
    ++pos;
  }
  unsigned base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' &&
             (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  if (pos >= text.size()) {
    return false;
  }
  std::uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * base + digit;
    if (value > 0xFFFFFFFFU) {
      return false;
    }
  }
  return !negative && value == 1;
}

} // namespace

std::string CredsToStr(const TCreds& creds) {
  std::string text;
  for (const TCred& cred : creds) {
    text += cred.Enabled ? '1' : '0';
    text += kCredFieldSeparator;
    text += cred.Username;
    text += kCredFieldSeparator;
    text += cred.Password;
    text += kCredFieldSeparator;
    text += cred.Comment;
    text += kCredRecordSeparator;
  }
  if (!text.empty()) {
    text.pop_back();
  }
  return text;
}

TCreds StrToCreds(std::string_view text) {
  TCreds creds;
  if (text.empty()) {
    return creds;
  }
  for (const std::string_view record : Split(text, kCredRecordSeparator)) {
    const std::vector<std::string_view> fields = Split(record, kCredFieldSeparator);
    TCred cred;
    cred.Enabled = IsIntegerOne(fields[0]);
    if (fields.size() > 1) {
      cred.Username = fields[1];
    }
    if (fields.size() > 2) {
      cred.Password = fields[2];
    }
    if (fields.size() > 3) {
      cred.Comment = fields[3];
    }
    creds.push_back(std::move(cred));
  }
  return creds;
}

bool HasEnabledCred(const TCreds& creds) {
  return std::any_of(creds.begin(), creds.end(), [](const TCred& cred) { return cred.Enabled; });
}

} // namespace ostrel::model
