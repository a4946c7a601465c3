#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::settings {

// Two upper-case hexadecimal digits per byte, no separators.
[[nodiscard]] std::string BytesToHex(std::string_view bytes);

// Reads pairs of hexadecimal digits (either case) from the start. A trailing odd character has no
// room in the result and is ignored; any pair that is not hexadecimal gives nullopt.
[[nodiscard]] std::optional<std::string> HexToBytes(std::string_view text);

} // namespace ostrel::settings
