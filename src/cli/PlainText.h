#pragma once

#include <string>
#include <string_view>

namespace ostrel::cli {

// Text from the network or from files as the command line may print it: a terminal acts on
// control characters (an escape sequence can rewrite the screen or the window title), so every
// C0 control (U+0000 to U+001F), DEL and C1 control (U+0080 to U+009F) becomes "?" and a byte
// that is no part of valid UTF-8 becomes "?" too (a raw 0x9B is a C1 control for 8-bit
// terminals). With `oneLine`, tab, CR and LF become blanks instead, for cells of a table.
[[nodiscard]] std::string PrintableText(std::string_view text, bool oneLine = false);

// A JSON string literal: quotes, backslashes and every control (C0, DEL, C1) escaped as \uXXXX or
// the short escapes; bytes that are no valid UTF-8 become \ufffd, so the output is valid JSON.
[[nodiscard]] std::string JsonString(std::string_view text);

} // namespace ostrel::cli
