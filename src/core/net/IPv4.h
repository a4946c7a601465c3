#pragma once

#include <compare>
#include <cstdint>

namespace ostrel::net {

// An IPv4 address as one unsigned 32-bit value in host order: the first octet of the dotted
// text is the most significant byte, so numeric order is address order. 0.0.0.0 means "none".
struct TIPv4 {
  std::uint32_t Value = 0;

  // Groups[0] is the last octet (D), Groups[3] the first (A).
  [[nodiscard]] constexpr std::uint8_t Group(int index) const {
    return static_cast<std::uint8_t>(Value >> (8 * index));
  }
  [[nodiscard]] constexpr std::uint8_t A() const { return Group(3); }
  [[nodiscard]] constexpr std::uint8_t B() const { return Group(2); }
  [[nodiscard]] constexpr std::uint8_t C() const { return Group(1); }
  [[nodiscard]] constexpr std::uint8_t D() const { return Group(0); }

  [[nodiscard]] static constexpr TIPv4 FromOctets(std::uint8_t a, std::uint8_t b, std::uint8_t c,
                                                  std::uint8_t d) {
    return TIPv4{(std::uint32_t{a} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{c} << 8) |
                 std::uint32_t{d}};
  }

  friend constexpr bool operator==(TIPv4, TIPv4) = default;
  friend constexpr auto operator<=>(TIPv4, TIPv4) = default;
};

inline constexpr std::uint32_t kMaxIPv4 = 4294967295U;

} // namespace ostrel::net

namespace ostrel::net {

// Swaps between host order and the network order that sockets expect; applied twice it
// gives the value back.
[[nodiscard]] std::uint32_t HostToNetIPv4(std::uint32_t value);

} // namespace ostrel::net
