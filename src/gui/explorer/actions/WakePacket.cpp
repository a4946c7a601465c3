#include "gui/explorer/actions/WakePacket.h"

#include <array>
#include <charconv>
#include <string>

namespace ostrel::gui {

std::optional<std::vector<std::uint8_t>> WakePacket(std::string_view mac) {
  std::string digits;
  for (const char c : mac)
    if (c != '-' && c != ':')
      digits += c;
  if (digits.size() < 12)
    return std::nullopt;
  std::array<std::uint8_t, 6> address{};
  for (std::size_t k = 0; k < address.size(); ++k) {
    const char* first = digits.data() + 2 * k;
    std::uint8_t value = 0;
    const auto [end, error] = std::from_chars(first, first + 2, value, 16);
    address[k] = (error == std::errc() && end == first + 2) ? value : 0;
  }
  std::vector<std::uint8_t> packet;
  packet.reserve(117);
  packet.push_back(0x00);
  packet.insert(packet.end(), address.begin(), address.end());
  packet.insert(packet.end(), {0x00, 0x74});
  packet.insert(packet.end(), 6, 0xFF);
  for (int copy = 0; copy < 16; ++copy)
    packet.insert(packet.end(), address.begin(), address.end());
  packet.insert(packet.end(), {0x40, 0x00, 0x90, 0x90, 0x40, 0x00});
  return packet;
}

} // namespace ostrel::gui
