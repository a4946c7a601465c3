#include "core/net/IPv4Packet.h"

namespace ostrel::net {

std::uint16_t PacketWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

TIPv4 PacketAddress(std::span<const std::uint8_t> bytes, std::size_t at) {
  return TIPv4::FromOctets(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
}

std::size_t IPv4HeaderLength(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 20 || (bytes[0] >> 4) != 4)
    return 0;
  const std::size_t length = std::size_t{bytes[0] & 0x0FU} * 4;
  return length >= 20 && bytes.size() >= length ? length : 0;
}

std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    sum += PacketWord(bytes, i);
  if (bytes.size() % 2 == 1)
    sum += std::uint32_t{bytes.back()} << 8;
  while ((sum >> 16) != 0)
    sum = (sum & 0xFFFFU) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum & 0xFFFFU);
}

} // namespace ostrel::net
