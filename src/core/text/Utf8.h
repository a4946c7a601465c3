#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::text {

// True when `text` is well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Decodes the character that starts at `position` and moves `position` past it. A malformed
// sequence gives nullopt and moves `position` by one byte, so a caller can resynchronise.
// Precondition: position < text.size().
std::optional<char32_t> NextUtf8Char(std::string_view text, std::size_t& position);

// Appends the UTF-8 form of `character` (a Unicode scalar value).
void AppendUtf8(std::string& out, char32_t character);

// The text with every malformed byte replaced by U+FFFD; well-formed text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// Appends the UTF-8 form of UTF-16 `bytes` (little- or big-endian). An unpaired surrogate and a
// trailing odd byte each become U+FFFD.
void AppendUtf16(std::string& out, std::string_view bytes, bool bigEndian);

} // namespace ostrel::text
