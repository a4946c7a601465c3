#pragma once

#include <string>
#include <string_view>

namespace ostrel::settings {

// ASCII case-insensitive equality: section, key and value names of the settings file are ASCII,
// and the comparison must not depend on the user's locale.
[[nodiscard]] constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] constexpr bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// The text with ASCII letters in lower case; other bytes (UTF-8 among them) are kept.
[[nodiscard]] inline std::string AsciiLowerText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = AsciiLower(c);
  return lower;
}

} // namespace ostrel::settings
