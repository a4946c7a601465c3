#include "core/net/IPv6VariantType.h"

#include "core/net/IPv6Object.h"

#include <fmt/format.h>

#include <climits>
#include <cstddef>

namespace ostrel::net {

namespace {

[[noreturn]] void RaiseUnknownProperty(std::string_view name) {
  throw EVariantError(fmt::format("Property '{}' not supported by variant of type (IPv6)", name));
}

[[noreturn]] void RaiseUnknownMethod(std::string_view name) {
  throw EVariantError(fmt::format("Method '{}' not supported by variant of type (IPv6)", name));
}

void CheckArgCount(std::string_view name, const std::vector<TVariant>& args, std::size_t count) {
  if (args.size() != count) {
    throw EVariantError(
        fmt::format("Method '{}' of variant of type (IPv6) takes {} argument(s)", name, count));
  }
}

// The fraction a variant holds, checked before it is narrowed to a smaller float.
long double ReadFraction(const TVariant& value) {
  const long double fraction = value.ToExtended();
  if (!(fraction >= 0.0L && fraction <= 1.0L)) {
    throw EIPv6Error(fmt::format("'{}' is not a valid IPv6 address", value.ToString()));
  }
  return fraction;
}

TIPv6 ToOperand(const TVariant& value) {
  if (value.Kind() == TVariantKind::IPv6) {
    return value.Get<TIPv6>();
  }
  return StrToIPv6(value.ToString());
}

TIPv6 Add(const TIPv6& left, const TIPv6& right) {
  TIPv6 result;
  unsigned carry = 0;
  for (std::size_t i = 0; i < result.Groups.size(); ++i) {
    const unsigned sum = unsigned{left.Groups[i]} + unsigned{right.Groups[i]} + carry;
    result.Groups[i] = static_cast<std::uint16_t>(sum & 0xFFFFU);
    carry = sum >> 16;
  }
  return result;
}

TIPv6 Subtract(const TIPv6& left, const TIPv6& right) {
  TIPv6 result;
  int borrow = 0;
  for (std::size_t i = 0; i < result.Groups.size(); ++i) {
    int difference = int{left.Groups[i]} - int{right.Groups[i]} - borrow;
    borrow = difference < 0 ? 1 : 0;
    if (borrow != 0) {
      difference += 0x10000;
    }
    result.Groups[i] = static_cast<std::uint16_t>(difference);
  }
  return borrow != 0 ? TIPv6{} : result;
}

template <typename TCombine>
TIPv6 Bitwise(const TIPv6& left, const TIPv6& right, TCombine combine) {
  TIPv6 result;
  for (std::size_t i = 0; i < result.Groups.size(); ++i) {
    result.Groups[i] = static_cast<std::uint16_t>(combine(left.Groups[i], right.Groups[i]));
  }
  return result;
}

} // namespace

TIPv6 VarToIPv6(const TVariant& value) {
  switch (value.Kind()) {
  case TVariantKind::IPv6:
    return value.Get<TIPv6>();
  case TVariantKind::Single:
  case TVariantKind::Double:
  case TVariantKind::Extended:
    return ExtendedToIPv6(value.ToExtended());
  case TVariantKind::String:
    return StrToIPv6(value.Get<std::string>());
  default:
    throw EIPv6Error("Invalid format type for IPv6");
  }
}

bool TryVarToIPv6(const TVariant& value, TIPv6& ipv6) {
  try {
    ipv6 = VarToIPv6(value);
    return true;
  } catch (const EIPv6Error&) {
    return false;
  }
}

TVariant TIPv6VariantType::Cast(const TVariant& source) {
  return TVariant(ToOperand(source));
}

TVariant TIPv6VariantType::CastTo(const TIPv6& ipv6, TVariantKind kind) {
  if (kind == TVariantKind::IPv6) {
    return TVariant(ipv6);
  }
  return TVariant(IPv6ToStr(ipv6)).CastTo(kind);
}

TVariant TIPv6VariantType::GetProperty(const TIPv6& ipv6, std::string_view name) {
  const TIPv6Object object(ipv6);
  if (name == "ASEXTENDED") {
    return TVariant(object.AsExtended());
  }
  if (name == "ASDOUBLE") {
    return TVariant(object.AsDouble());
  }
  if (name == "ASSINGLE") {
    return TVariant(object.AsSingle());
  }
  if (name == "ASSTRING") {
    return TVariant(object.AsString());
  }
  if (name == "ASSTRINGCOMPRESSED") {
    return TVariant(object.AsStringCompressed());
  }
  if (name == "ASSTRINGOUTWRITTEN") {
    return TVariant(object.AsStringOutwritten());
  }
  RaiseUnknownProperty(name);
}

void TIPv6VariantType::SetProperty(TIPv6& ipv6, std::string_view name, const TVariant& value) {
  TIPv6Object object(ipv6);
  if (name == "ASEXTENDED") {
    object.SetAsExtended(ReadFraction(value));
  } else if (name == "ASDOUBLE") {
    object.SetAsDouble(static_cast<double>(ReadFraction(value)));
  } else if (name == "ASSINGLE") {
    object.SetAsSingle(static_cast<float>(ReadFraction(value)));
  } else if (name == "ASSTRING") {
    object.SetAsString(value.ToString());
  } else if (name == "ASSTRINGCOMPRESSED") {
    object.SetAsStringCompressed(value.ToString());
  } else if (name == "ASSTRINGOUTWRITTEN") {
    object.SetAsStringOutwritten(value.ToString());
  } else {
    RaiseUnknownProperty(name);
  }
  ipv6 = object.IPv6();
}

TVariant TIPv6VariantType::DoFunction(const TIPv6& ipv6, std::string_view name,
                                      const std::vector<TVariant>& args) {
  const TIPv6Object object(ipv6);
  if (name == "ASURL") {
    CheckArgCount(name, args, 0);
    return TVariant(object.AsURL());
  }
  if (name == "EQUALS") {
    CheckArgCount(name, args, 1);
    return TVariant(object.Equals(args[0]));
  }
  if (name == "GROUP") {
    CheckArgCount(name, args, 1);
    const std::int64_t index = args[0].ToInt64();
    if (index < INT_MIN || index > INT_MAX) {
      throw EIPv6Error(fmt::format("IPv6 group index {} is out of range 0..7", index));
    }
    return TVariant(object.Group(static_cast<int>(index)));
  }
  if (name == "ISZERO") {
    CheckArgCount(name, args, 0);
    return TVariant(object.IsZero());
  }
  RaiseUnknownMethod(name);
}

void TIPv6VariantType::DoProcedure(const TIPv6& ipv6, std::string_view name,
                                   const std::vector<TVariant>& args, os::IUrlOpener& opener) {
  if (name != "FOLLOW") {
    RaiseUnknownMethod(name);
  }
  CheckArgCount(name, args, 0);
  TIPv6Object(ipv6).Follow(opener);
}

TVariant TIPv6VariantType::BinaryOp(const TVariant& left, TVariantOp op, const TVariant& right) {
  if (op == TVariantOp::Add && (left.IsString() || right.IsString())) {
    return TVariant(left.ToString() + right.ToString());
  }
  switch (op) {
  case TVariantOp::Add:
    return TVariant(Add(ToOperand(left), ToOperand(right)));
  case TVariantOp::Subtract:
    return TVariant(Subtract(ToOperand(left), ToOperand(right)));
  case TVariantOp::And:
    return TVariant(
        Bitwise(ToOperand(left), ToOperand(right), [](unsigned a, unsigned b) { return a & b; }));
  case TVariantOp::Or:
    return TVariant(
        Bitwise(ToOperand(left), ToOperand(right), [](unsigned a, unsigned b) { return a | b; }));
  case TVariantOp::Xor:
    return TVariant(
        Bitwise(ToOperand(left), ToOperand(right), [](unsigned a, unsigned b) { return a ^ b; }));
  default:
    throw EVariantError(fmt::format("Invalid variant operation on types ({}) and ({})",
                                    VariantKindName(left.Kind()), VariantKindName(right.Kind())));
  }
}

} // namespace ostrel::net
