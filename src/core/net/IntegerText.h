#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrel::net {

// Reads a whole text as a signed integer in the syntax our address parsers have always accepted:
// leading blanks, an optional "+" or "-", then decimal digits, or hexadecimal digits after "$" or
// "0x"/"0X". Anything left over (a trailing blank too), no digits or an overflow of 64 bits gives
// nullopt. Pure.
[[nodiscard]] std::optional<std::int64_t> TryStrToInt(std::string_view text);

} // namespace ostrel::net
