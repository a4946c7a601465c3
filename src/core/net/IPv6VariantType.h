#pragma once

#include "core/net/IPv6.h"
#include "core/net/Variant.h"

#include <string_view>
#include <vector>

namespace ostrel::net {

// What a TVariant of kind IPv6 can do. Names arrive in upper case:
//   properties (read/write) ASEXTENDED / ASDOUBLE / ASSINGLE (fraction form), ASSTRING (IPv6ToStr),
//   ASSTRINGCOMPRESSED (IPv6ToStrCompressed), ASSTRINGOUTWRITTEN (IPv6ToStrOutwritten); every
//   text setter parses with StrToIPv6;
//   functions ASURL (IPv6ToURL for "http" on port 80), EQUALS(value) (Boolean), GROUP(index)
//   (Word, index 0 = A), ISZERO (Boolean);
//   procedure FOLLOW (opens ASURL).
class TIPv6VariantType {
public:
  // An IPv6 variant from any variant: an IPv6 one is copied, anything else is converted to text
  // and parsed with StrToIPv6.
  [[nodiscard]] static TVariant Cast(const TVariant& source);
  // Strings take IPv6ToStr; any other kind is reached through that text.
  [[nodiscard]] static TVariant CastTo(const TIPv6& ipv6, TVariantKind kind);
  [[nodiscard]] static TVariant GetProperty(const TIPv6& ipv6, std::string_view name);
  static void SetProperty(TIPv6& ipv6, std::string_view name, const TVariant& value);
  [[nodiscard]] static TVariant DoFunction(const TIPv6& ipv6, std::string_view name,
                                           const std::vector<TVariant>& args);
  static void DoProcedure(const TIPv6& ipv6, std::string_view name,
                          const std::vector<TVariant>& args, os::IUrlOpener& opener);
  // At least one operand is of kind IPv6. Add with a String operand concatenates the texts in
  // operand order (IPv6ToStr for the address). Otherwise both operands become addresses (see
  // Cast) and are combined group by group from H upward: Add carries and wraps modulo 2^128,
  // Subtract borrows and gives the zero address when the result would be negative; And, Or,
  // Xor are bitwise. Other operations raise EVariantError.
  [[nodiscard]] static TVariant BinaryOp(const TVariant& left, TVariantOp op,
                                         const TVariant& right);
};

// IPv6 kind: its address. Single, Double, Extended: the fraction form (ExtendedToIPv6). String:
// StrToIPv6. Anything else raises EIPv6Error "Invalid format type for IPv6".
[[nodiscard]] TIPv6 VarToIPv6(const TVariant& value);
// VarToIPv6 that answers false instead of raising EIPv6Error.
[[nodiscard]] bool TryVarToIPv6(const TVariant& value, TIPv6& ipv6);

} // namespace ostrel::net
