#pragma once

#include "core/net/IPv4.h"
#include "core/net/Variant.h"

#include <string_view>
#include <vector>

namespace ostrel::net {

// What a TVariant of kind IPv4 can do. Names arrive in upper case:
//   properties (read only) ASCARDINAL (LongWord), ASEXTENDED / ASDOUBLE / ASSINGLE (Value /
//   kMaxIPv4 in that width), ASSTRING (IPv4ToStr), ASSTRINGOUTWRITTEN (IPv4ToStrOutwritten);
//   procedure FOLLOW (opens IPv4ToURL for "http" on port 80).
class TIPv4VariantType {
public:
  // An IPv4 variant from any variant by the rules of VarToIPv4.
  [[nodiscard]] static TVariant Cast(const TVariant& source);
  // Floats take the fraction form, strings IPv4ToStr, LongWord and Int64 the Value; any other
  // kind is reached through the LongWord.
  [[nodiscard]] static TVariant CastTo(TIPv4 ipv4, TVariantKind kind);
  [[nodiscard]] static TVariant GetProperty(TIPv4 ipv4, std::string_view name);
  static void SetProperty(TIPv4 ipv4, std::string_view name, const TVariant& value);
  static void DoProcedure(TIPv4 ipv4, std::string_view name, const std::vector<TVariant>& args,
                          os::IUrlOpener& opener);
};

// IPv4 kind: its address. Single, Double, Extended: round(x * kMaxIPv4), half to even; a value
// outside 0..1 raises EIPv4Error. String: StrToIPv4. Byte, Word, LongWord: the number. Anything
// else raises EIPv4Error "Invalid format type for IPv4".
[[nodiscard]] TIPv4 VarToIPv4(const TVariant& value);
// VarToIPv4 that answers false instead of raising EIPv4Error.
[[nodiscard]] bool TryVarToIPv4(const TVariant& value, TIPv4& ipv4);

} // namespace ostrel::net
