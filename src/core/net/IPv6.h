#pragma once

#include <array>
#include <cstdint>

namespace ostrel::net {

// An IPv6 address as eight 16-bit groups in host order. Groups[0] is the last written group (H),
// Groups[7] the first (A); the whole is a 128-bit little-endian integer. "::" means "none".
struct TIPv6 {
  std::array<std::uint16_t, 8> Groups{};

  [[nodiscard]] constexpr std::uint16_t A() const { return Groups[7]; }
  [[nodiscard]] constexpr std::uint16_t B() const { return Groups[6]; }
  [[nodiscard]] constexpr std::uint16_t C() const { return Groups[5]; }
  [[nodiscard]] constexpr std::uint16_t D() const { return Groups[4]; }
  [[nodiscard]] constexpr std::uint16_t E() const { return Groups[3]; }
  [[nodiscard]] constexpr std::uint16_t F() const { return Groups[2]; }
  [[nodiscard]] constexpr std::uint16_t G() const { return Groups[1]; }
  [[nodiscard]] constexpr std::uint16_t H() const { return Groups[0]; }

  friend constexpr bool operator==(const TIPv6&, const TIPv6&) = default;
};

} // namespace ostrel::net
