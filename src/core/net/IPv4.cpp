#include "core/net/IPv4.h"

namespace ostrel::net {

std::uint32_t HostToNetIPv4(std::uint32_t value) {
  return ((value & 0x000000FFU) << 24) | ((value & 0x0000FF00U) << 8) |
         ((value & 0x00FF0000U) >> 8) | ((value & 0xFF000000U) >> 24);
}

} // namespace ostrel::net
