#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::text {

// Windows-1252 is the "ANSI" code page of the program's own files and tables. Its five unassigned
// bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, as Windows does,
// so every byte string survives a round trip through UTF-8.

// Decodes Windows-1252 bytes to UTF-8. Never fails.
std::string Windows1252ToUtf8(std::string_view bytes);

// Result of an encoding to Windows-1252.
struct TWindows1252Text {
  std::string Text; // Windows-1252 bytes; each character that does not fit became the replacement
  // The characters that do not fit, in text order; U+FFFD stands for each malformed UTF-8 byte.
  std::vector<char32_t> Unmappable;

  bool IsLossless() const { return Unmappable.empty(); }
};

// Encodes UTF-8 text as Windows-1252, writing `replacement` for each character that does not fit.
TWindows1252Text Utf8ToWindows1252(std::string_view utf8, char replacement = '?');

} // namespace ostrel::text
