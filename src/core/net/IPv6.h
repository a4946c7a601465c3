#pragma once

#include "core/net/VariantError.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// 2^128 - 1 as the scale of the fraction form. In 80-bit extended precision it rounds to 2^128.
inline constexpr long double kMaxIPv6 =
    18446744073709551616.0L * 18446744073709551616.0L - 1.0L; // 65536^8 - 1

// Raised by StrToIPv6 ("'%s' is not a valid IPv6 address") and by the variant conversions.
class EIPv6Error : public EVariantError {
public:
  using EVariantError::EVariantError;
};

// Reads the full form (eight groups), the compressed form with one "::" (at most seven groups
// around it) and the IPv4-mapped form "::ffff:a.b.c.d" (text before its "::" is not examined).
// A group is one or more hexadecimal digits of either case worth at most FFFF. Text after the
// eighth group of the full form is ignored. Raises EIPv6Error naming the text as passed in.
[[nodiscard]] TIPv6 StrToIPv6(std::string_view text);

// "FE80:0:0:0:1:0:0:1": eight groups, upper-case hexadecimal without leading zeros.
[[nodiscard]] std::string IPv6ToStr(const TIPv6& ipv6);
// "FE80::1:0:0:1": the first run of zero groups (even a single one) becomes "::".
[[nodiscard]] std::string IPv6ToStrCompressed(const TIPv6& ipv6);
// "FE80:0000:0000:0000:0001:0000:0000:0001"
[[nodiscard]] std::string IPv6ToStrOutwritten(const TIPv6& ipv6);
// "http://[FE80:0:0:0:0:0:0:1]/" for scheme "http" on port 80, otherwise with ":port" after "]".
[[nodiscard]] std::string IPv6ToURL(const TIPv6& ipv6, std::string_view scheme, std::uint16_t port);

// True when the text parses and is not the zero address.
[[nodiscard]] bool IsIPv6(std::string_view text);

// -1, 0 or 1, deciding on A first, then B, and so on.
[[nodiscard]] int CompareIPv6(const TIPv6& left, const TIPv6& right);
[[nodiscard]] bool SameIPv6(const TIPv6& left, const TIPv6& right);
[[nodiscard]] bool IPv6IsZero(const TIPv6& ipv6);

// The address as a fraction of the address space, 0 for :: up to 1 for the highest address. The
// device list sorts IPv6 addresses by it.
[[nodiscard]] long double IPv6ToExtended(const TIPv6& ipv6);
// The inverse of IPv6ToExtended, exact as far as the 64-bit mantissa reaches. Raises EIPv6Error
// for a fraction outside 0..1 (or not a number); 1 gives the highest address.
[[nodiscard]] TIPv6 ExtendedToIPv6(long double fraction);

// The 16 network-order bytes of an operating-system IPv6 address: A = byte0 * 256 + byte1, ...
[[nodiscard]] TIPv6 In6AddrToIPv6(std::span<const std::uint8_t, 16> bytes);

} // namespace ostrel::net
