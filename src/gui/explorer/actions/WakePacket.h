#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ostrel::gui {

// The 117-byte wake packet for a MAC text ("00-11-22-33-44-55", ":" or no separators): 0x00,
// the address, 0x00 0x74, six 0xFF, the address 16 times, then 40 00 90 90 40 00. None when the
// text holds fewer than 12 characters besides "-" and ":"; a pair that is not hexadecimal gives
// 0.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> WakePacket(std::string_view mac);

} // namespace ostrel::gui
