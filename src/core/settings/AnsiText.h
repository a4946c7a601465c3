#pragma once

#include <string>
#include <string_view>

namespace ostrel::settings {

// The "ANSI" code page of enciphered settings values is Windows-1252, so that files moved between
// systems decipher alike. Characters without a mapping (and invalid UTF-8) become '?', the code
// page's default character.
[[nodiscard]] std::string Utf8ToAnsi(std::string_view utf8);

// Every byte maps to a character; the five bytes that Windows-1252 leaves undefined map to the
// C1 control characters of the same code.
[[nodiscard]] std::string AnsiToUtf8(std::string_view ansi);

} // namespace ostrel::settings
