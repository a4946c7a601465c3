#pragma once

#include "core/net/VariantError.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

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

// Raised by StrToIPv4 ("'%s' is not a valid IPv4 address") and by the variant conversions.
class EIPv4Error : public EVariantError {
public:
  using EVariantError::EVariantError;
};

// Swaps between host order and the network order that sockets expect; applied twice it
// gives the value back.
[[nodiscard]] std::uint32_t HostToNetIPv4(std::uint32_t value);

// Reads four "."-separated parts into A, B, C and D. Each part is read with TryStrToInt; a part
// that is no integer or lies outside 0..255 gives the octet 0. Text after the fourth part is
// ignored. Only a missing part raises EIPv4Error naming the text as passed in.
[[nodiscard]] TIPv4 StrToIPv4(std::string_view text);

// "192.168.1.10"
[[nodiscard]] std::string IPv4ToStr(TIPv4 ipv4);
// "192.168.001.010"
[[nodiscard]] std::string IPv4ToStrOutwritten(TIPv4 ipv4);
// "http://192.168.1.10/" for scheme "http" on port 80, otherwise "scheme://192.168.1.10:port/".
[[nodiscard]] std::string IPv4ToURL(TIPv4 ipv4, std::string_view scheme, std::uint16_t port);

// True when the text parses and is not 0.0.0.0.
[[nodiscard]] bool IsIPv4(std::string_view text);

// -1, 0 or 1 by the unsigned Value.
[[nodiscard]] int CompareIPv4(TIPv4 left, TIPv4 right);
[[nodiscard]] bool SameIPv4(TIPv4 left, TIPv4 right);

} // namespace ostrel::net
