#pragma once

#include "core/net/IPv6.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::os {
class IUrlOpener;
} // namespace ostrel::os

namespace ostrel::net {

class TVariant;

// An IPv6 address with the object interface that IPv6 variants expose. Unlike TIPv6::Groups,
// Group and GetGroups/SetGroups count in written order: index 0 is A, index 7 is H.
class TIPv6Object {
public:
  TIPv6Object() = default;
  explicit TIPv6Object(const TIPv6& ipv6) : FIPv6(ipv6) {}
  // Parses with StrToIPv6 (raises EIPv6Error).
  explicit TIPv6Object(std::string_view text);

  [[nodiscard]] const TIPv6& IPv6() const { return FIPv6; }
  void SetIPv6(const TIPv6& ipv6) { FIPv6 = ipv6; }

  // "http://[...]/"
  [[nodiscard]] std::string AsURL() const;
  // 0 when this address is less than value, 1 when equal, 2 when greater.
  [[nodiscard]] int Compare(const TIPv6Object& value) const;
  [[nodiscard]] bool Equals(const TIPv6& ipv6) const { return FIPv6 == ipv6; }
  // False for Empty and Null; an IPv6 variant compares directly; anything else is read as text
  // with StrToIPv6, which raises for text that is no address.
  [[nodiscard]] bool Equals(const TVariant& value) const;
  // The index counts in written order and is taken modulo 128; 8..127 raise EIPv6Error.
  [[nodiscard]] std::uint16_t Group(int index) const { return GetGroups(index); }
  [[nodiscard]] std::uint16_t GetGroups(int index) const;
  void SetGroups(int index, std::uint16_t value);
  // Hands AsURL to the desktop's default handler.
  void Follow(os::IUrlOpener& opener) const;
  [[nodiscard]] bool IsZero() const { return IPv6IsZero(FIPv6); }

  // The fraction form of IPv6ToExtended in three widths. The setters raise EIPv6Error outside
  // 0..1 and leave the address unchanged.
  [[nodiscard]] long double AsExtended() const { return IPv6ToExtended(FIPv6); }
  [[nodiscard]] double AsDouble() const { return static_cast<double>(AsExtended()); }
  [[nodiscard]] float AsSingle() const { return static_cast<float>(AsExtended()); }
  void SetAsExtended(long double value) { FIPv6 = ExtendedToIPv6(value); }
  void SetAsDouble(double value) { SetAsExtended(value); }
  void SetAsSingle(float value) { SetAsExtended(value); }

  // Text forms; every setter parses with StrToIPv6 and leaves the address unchanged on error.
  [[nodiscard]] std::string AsString() const { return IPv6ToStr(FIPv6); }
  [[nodiscard]] std::string AsStringCompressed() const { return IPv6ToStrCompressed(FIPv6); }
  [[nodiscard]] std::string AsStringOutwritten() const { return IPv6ToStrOutwritten(FIPv6); }
  void SetAsString(std::string_view text) { FIPv6 = StrToIPv6(text); }
  void SetAsStringCompressed(std::string_view text) { FIPv6 = StrToIPv6(text); }
  void SetAsStringOutwritten(std::string_view text) { FIPv6 = StrToIPv6(text); }

private:
  TIPv6 FIPv6;
};

} // namespace ostrel::net
