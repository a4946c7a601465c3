#pragma once

#include <string>
#include <string_view>

namespace ostrel::text {

// Bytes from a peer as UTF-8 text: kept when they are valid UTF-8, otherwise read as Latin-1.
[[nodiscard]] std::string DecodeUtf8OrLatin1(std::string_view bytes);

// Text that is safe to show or print: CR LF and lone CR become LF, tabs and line feeds stay,
// every other C0 or C1 control character and DEL becomes U+FFFD, so a peer cannot move the
// cursor, change colours or hide text on a terminal.
[[nodiscard]] std::string NeutraliseControlChars(std::string_view text);

} // namespace ostrel::text
