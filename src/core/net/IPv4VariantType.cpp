#include "core/net/IPv4VariantType.h"

#include "core/os/UrlOpener.h"

#include <fmt/format.h>

#include <cmath>

namespace ostrel::net {

namespace {

long double Fraction(TIPv4 ipv4) {
  return static_cast<long double>(ipv4.Value) / static_cast<long double>(kMaxIPv4);
}

TIPv4 FractionToIPv4(const TVariant& value) {
  const long double scaled = std::nearbyint(value.ToExtended() * kMaxIPv4);
  if (!(scaled >= 0.0L && scaled <= static_cast<long double>(kMaxIPv4))) {
    throw EIPv4Error(fmt::format("'{}' is not a valid IPv4 address", value.ToString()));
  }
  return TIPv4{static_cast<std::uint32_t>(scaled)};
}

bool IsReadableName(std::string_view name) {
  return name == "ASCARDINAL" || name == "ASEXTENDED" || name == "ASDOUBLE" || name == "ASSINGLE" ||
         name == "ASSTRING" || name == "ASSTRINGOUTWRITTEN";
}

} // namespace

TIPv4 VarToIPv4(const TVariant& value) {
  switch (value.Kind()) {
  case TVariantKind::IPv4:
    return value.Get<TIPv4>();
  case TVariantKind::Single:
  case TVariantKind::Double:
  case TVariantKind::Extended:
    return FractionToIPv4(value);
  case TVariantKind::String:
    return StrToIPv4(value.Get<std::string>());
  case TVariantKind::Byte:
    return TIPv4{value.Get<std::uint8_t>()};
  case TVariantKind::Word:
    return TIPv4{value.Get<std::uint16_t>()};
  case TVariantKind::LongWord:
    return TIPv4{value.Get<std::uint32_t>()};
  default:
    throw EIPv4Error("Invalid format type for IPv4");
  }
}

bool TryVarToIPv4(const TVariant& value, TIPv4& ipv4) {
  try {
    ipv4 = VarToIPv4(value);
    return true;
  } catch (const EIPv4Error&) {
    return false;
  }
}

TVariant TIPv4VariantType::Cast(const TVariant& source) {
  return TVariant(VarToIPv4(source));
}

TVariant TIPv4VariantType::CastTo(TIPv4 ipv4, TVariantKind kind) {
  switch (kind) {
  case TVariantKind::IPv4:
    return TVariant(ipv4);
  case TVariantKind::Single:
  case TVariantKind::Double:
  case TVariantKind::Extended:
    return TVariant(Fraction(ipv4)).CastTo(kind);
  case TVariantKind::String:
    return TVariant(IPv4ToStr(ipv4));
  case TVariantKind::Int64:
    return TVariant(std::int64_t{ipv4.Value});
  default:
    return TVariant(ipv4.Value).CastTo(kind);
  }
}

TVariant TIPv4VariantType::GetProperty(TIPv4 ipv4, std::string_view name) {
  if (name == "ASCARDINAL") {
    return TVariant(ipv4.Value);
  }
  if (name == "ASEXTENDED") {
    return TVariant(Fraction(ipv4));
  }
  if (name == "ASDOUBLE") {
    return TVariant(static_cast<double>(ipv4.Value) / static_cast<double>(kMaxIPv4));
  }
  if (name == "ASSINGLE") {
    return TVariant(
        static_cast<float>(static_cast<double>(ipv4.Value) / static_cast<double>(kMaxIPv4)));
  }
  if (name == "ASSTRING") {
    return TVariant(IPv4ToStr(ipv4));
  }
  if (name == "ASSTRINGOUTWRITTEN") {
    return TVariant(IPv4ToStrOutwritten(ipv4));
  }
  throw EVariantError(fmt::format("Property '{}' not supported by variant of type (IPv4)", name));
}

void TIPv4VariantType::SetProperty(TIPv4 /*ipv4*/, std::string_view name,
                                   const TVariant& /*value*/) {
  if (IsReadableName(name)) {
    throw EVariantError(fmt::format("Property '{}' of variant of type (IPv4) is read-only", name));
  }
  throw EVariantError(fmt::format("Property '{}' not supported by variant of type (IPv4)", name));
}

void TIPv4VariantType::DoProcedure(TIPv4 ipv4, std::string_view name,
                                   const std::vector<TVariant>& args, os::IUrlOpener& opener) {
  if (name != "FOLLOW") {
    throw EVariantError(fmt::format("Method '{}' not supported by variant of type (IPv4)", name));
  }
  if (!args.empty()) {
    throw EVariantError(
        fmt::format("Method '{}' of variant of type (IPv4) takes no arguments", name));
  }
  opener.OpenUrl(IPv4ToURL(ipv4, "http", 80));
}

} // namespace ostrel::net
