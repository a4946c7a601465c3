#include "core/net/Variant.h"

#include "core/net/IPv4VariantType.h"
#include "core/net/IPv6VariantType.h"
#include "core/net/IntegerText.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <system_error>

namespace ostrel::net {

namespace {

constexpr std::array<std::string_view, 14> kKindNames{
    "Empty", "Null",   "Boolean", "Byte",     "Word",   "LongWord", "Integer",
    "Int64", "Single", "Double",  "Extended", "String", "IPv4",     "IPv6",
};

[[noreturn]] void RaiseConversion(TVariantKind from, TVariantKind to) {
  throw EVariantError(fmt::format("Could not convert variant of type ({}) into type ({})",
                                  VariantKindName(from), VariantKindName(to)));
}

[[noreturn]] void RaiseOverflow(TVariantKind from, TVariantKind to) {
  throw EVariantError(fmt::format("Overflow while converting variant of type ({}) into type ({})",
                                  VariantKindName(from), VariantKindName(to)));
}

std::string UpperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  return UpperName(text) == upper;
}

// A whole decimal number ("1.5", "-2e3") or an integer in TryStrToInt's syntax.
std::optional<long double> TryStrToFloat(std::string_view text) {
  if (const auto integer = TryStrToInt(text)) {
    return static_cast<long double>(*integer);
  }
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  if (text[start] == '+') {
    ++start;
  }
  long double value = 0.0L;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc{} || end != last || first == last) {
    return std::nullopt;
  }
  return value;
}

template <typename T>
TVariant CheckedInteger(std::int64_t value, TVariantKind from, TVariantKind to) {
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
    RaiseOverflow(from, to);
  }
  return TVariant(static_cast<T>(value));
}

template <typename T> TVariant CheckedFloat(long double value, TVariantKind from, TVariantKind to) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<T>::max()) {
    RaiseOverflow(from, to);
  }
  return TVariant(static_cast<T>(value));
}

} // namespace

std::string_view VariantKindName(TVariantKind kind) {
  return kKindNames.at(static_cast<std::size_t>(kind));
}

TVariant TVariant::MakeNull() {
  TVariant result;
  result.FValue = TVariantNull{};
  return result;
}

bool TVariant::IsFloat() const {
  const TVariantKind kind = Kind();
  return kind == TVariantKind::Single || kind == TVariantKind::Double ||
         kind == TVariantKind::Extended;
}

void TVariant::RaiseWrongKind() const {
  throw EVariantError(fmt::format("Variant of type ({}) does not hold the value asked for",
                                  VariantKindName(Kind())));
}

std::string TVariant::ToString() const {
  switch (Kind()) {
  case TVariantKind::Empty:
    return {};
  case TVariantKind::Null:
    RaiseConversion(Kind(), TVariantKind::String);
  case TVariantKind::Boolean:
    return Get<bool>() ? "True" : "False";
  case TVariantKind::Byte:
    return fmt::format("{}", Get<std::uint8_t>());
  case TVariantKind::Word:
    return fmt::format("{}", Get<std::uint16_t>());
  case TVariantKind::LongWord:
    return fmt::format("{}", Get<std::uint32_t>());
  case TVariantKind::Integer:
    return fmt::format("{}", Get<std::int32_t>());
  case TVariantKind::Int64:
    return fmt::format("{}", Get<std::int64_t>());
  case TVariantKind::Single:
    return fmt::format("{}", Get<float>());
  case TVariantKind::Double:
    return fmt::format("{}", Get<double>());
  case TVariantKind::Extended:
    return fmt::format("{}", Get<long double>());
  case TVariantKind::String:
    return Get<std::string>();
  case TVariantKind::IPv4:
    return IPv4ToStr(Get<TIPv4>());
  case TVariantKind::IPv6:
    return IPv6ToStr(Get<TIPv6>());
  }
  RaiseConversion(Kind(), TVariantKind::String);
}

long double TVariant::ToExtended() const {
  switch (Kind()) {
  case TVariantKind::Empty:
    return 0.0L;
  case TVariantKind::Boolean:
    return Get<bool>() ? 1.0L : 0.0L;
  case TVariantKind::Byte:
    return Get<std::uint8_t>();
  case TVariantKind::Word:
    return Get<std::uint16_t>();
  case TVariantKind::LongWord:
    return Get<std::uint32_t>();
  case TVariantKind::Integer:
    return Get<std::int32_t>();
  case TVariantKind::Int64:
    return static_cast<long double>(Get<std::int64_t>());
  case TVariantKind::Single:
    return Get<float>();
  case TVariantKind::Double:
    return Get<double>();
  case TVariantKind::Extended:
    return Get<long double>();
  case TVariantKind::String:
    if (const auto value = TryStrToFloat(Get<std::string>())) {
      return *value;
    }
    break;
  case TVariantKind::IPv4:
  case TVariantKind::IPv6:
    return CastTo(TVariantKind::Extended).Get<long double>();
  case TVariantKind::Null:
    break;
  }
  RaiseConversion(Kind(), TVariantKind::Extended);
}

std::int64_t TVariant::ToInt64() const {
  switch (Kind()) {
  case TVariantKind::Empty:
    return 0;
  case TVariantKind::Boolean:
    return Get<bool>() ? 1 : 0;
  case TVariantKind::Byte:
    return Get<std::uint8_t>();
  case TVariantKind::Word:
    return Get<std::uint16_t>();
  case TVariantKind::LongWord:
    return Get<std::uint32_t>();
  case TVariantKind::Integer:
    return Get<std::int32_t>();
  case TVariantKind::Int64:
    return Get<std::int64_t>();
  case TVariantKind::IPv4:
    return Get<TIPv4>().Value;
  case TVariantKind::String:
    if (const auto integer = TryStrToInt(Get<std::string>())) {
      return *integer;
    }
    break;
  default:
    break;
  }
  // Floats and decimal text round half to even, as the run time always did.
  const long double rounded = std::nearbyint(ToExtended());
  // 2^63 is the first value past the range; the comparison is exact in long double.
  if (!(rounded >= -0x1p63L && rounded < 0x1p63L)) {
    RaiseOverflow(Kind(), TVariantKind::Int64);
  }
  return static_cast<std::int64_t>(rounded);
}

TVariant TVariant::CastTo(TVariantKind kind) const {
  const TVariantKind from = Kind();
  if (kind == from) {
    return *this;
  }
  if (from == TVariantKind::IPv4) {
    return TIPv4VariantType::CastTo(Get<TIPv4>(), kind);
  }
  if (from == TVariantKind::IPv6) {
    return TIPv6VariantType::CastTo(Get<TIPv6>(), kind);
  }
  switch (kind) {
  case TVariantKind::Empty:
  case TVariantKind::Null:
    RaiseConversion(from, kind);
  case TVariantKind::Boolean:
    if (from == TVariantKind::String) {
      if (EqualsIgnoringCase(Get<std::string>(), "TRUE")) {
        return TVariant(true);
      }
      if (EqualsIgnoringCase(Get<std::string>(), "FALSE")) {
        return TVariant(false);
      }
    }
    return TVariant(ToExtended() != 0.0L);
  case TVariantKind::Byte:
    return CheckedInteger<std::uint8_t>(ToInt64(), from, kind);
  case TVariantKind::Word:
    return CheckedInteger<std::uint16_t>(ToInt64(), from, kind);
  case TVariantKind::LongWord:
    return CheckedInteger<std::uint32_t>(ToInt64(), from, kind);
  case TVariantKind::Integer:
    return CheckedInteger<std::int32_t>(ToInt64(), from, kind);
  case TVariantKind::Int64:
    return TVariant(ToInt64());
  case TVariantKind::Single:
    return CheckedFloat<float>(ToExtended(), from, kind);
  case TVariantKind::Double:
    return CheckedFloat<double>(ToExtended(), from, kind);
  case TVariantKind::Extended:
    return TVariant(ToExtended());
  case TVariantKind::String:
    return TVariant(ToString());
  case TVariantKind::IPv4:
    return TIPv4VariantType::Cast(*this);
  case TVariantKind::IPv6:
    return TIPv6VariantType::Cast(*this);
  }
  RaiseConversion(from, kind);
}

TVariant TVariant::GetProperty(std::string_view name) const {
  const std::string upper = UpperName(name);
  switch (Kind()) {
  case TVariantKind::IPv4:
    return TIPv4VariantType::GetProperty(Get<TIPv4>(), upper);
  case TVariantKind::IPv6:
    return TIPv6VariantType::GetProperty(Get<TIPv6>(), upper);
  default:
    throw EVariantError(fmt::format("Property '{}' not supported by variant of type ({})", upper,
                                    VariantKindName(Kind())));
  }
}

void TVariant::SetProperty(std::string_view name, const TVariant& value) {
  const std::string upper = UpperName(name);
  switch (Kind()) {
  case TVariantKind::IPv4:
    TIPv4VariantType::SetProperty(Get<TIPv4>(), upper, value);
    return;
  case TVariantKind::IPv6: {
    // Work on a copy so that a setter that raises leaves this value as it was.
    TIPv6 ipv6 = Get<TIPv6>();
    TIPv6VariantType::SetProperty(ipv6, upper, value);
    FValue = ipv6;
    return;
  }
  default:
    throw EVariantError(fmt::format("Property '{}' not supported by variant of type ({})", upper,
                                    VariantKindName(Kind())));
  }
}

TVariant TVariant::DoFunction(std::string_view name, const std::vector<TVariant>& args) const {
  const std::string upper = UpperName(name);
  if (Kind() == TVariantKind::IPv6) {
    return TIPv6VariantType::DoFunction(Get<TIPv6>(), upper, args);
  }
  throw EVariantError(fmt::format("Method '{}' not supported by variant of type ({})", upper,
                                  VariantKindName(Kind())));
}

void TVariant::DoProcedure(std::string_view name, const std::vector<TVariant>& args,
                           os::IUrlOpener& opener) const {
  const std::string upper = UpperName(name);
  switch (Kind()) {
  case TVariantKind::IPv4:
    TIPv4VariantType::DoProcedure(Get<TIPv4>(), upper, args, opener);
    return;
  case TVariantKind::IPv6:
    TIPv6VariantType::DoProcedure(Get<TIPv6>(), upper, args, opener);
    return;
  default:
    throw EVariantError(fmt::format("Method '{}' not supported by variant of type ({})", upper,
                                    VariantKindName(Kind())));
  }
}

TVariantRelation CompareVariants(const TVariant& left, const TVariant& right) {
  const auto relation = [](auto comparison) {
    if (comparison < 0) {
      return TVariantRelation::Less;
    }
    return comparison > 0 ? TVariantRelation::Greater : TVariantRelation::Equal;
  };
  const TVariantKind leftKind = left.Kind();
  const TVariantKind rightKind = right.Kind();
  if (leftKind == TVariantKind::IPv6 || rightKind == TVariantKind::IPv6) {
    return relation(CompareIPv6(TIPv6VariantType::Cast(left).Get<TIPv6>(),
                                TIPv6VariantType::Cast(right).Get<TIPv6>()));
  }
  if (leftKind == TVariantKind::IPv4 || rightKind == TVariantKind::IPv4) {
    return relation(CompareIPv4(VarToIPv4(left), VarToIPv4(right)));
  }
  const bool leftUnset = left.IsEmpty() || left.IsNull();
  const bool rightUnset = right.IsEmpty() || right.IsNull();
  if (leftUnset || rightUnset) {
    if (leftKind == rightKind) {
      return TVariantRelation::Equal;
    }
    throw EVariantError(fmt::format("Variants of type ({}) and ({}) cannot be compared",
                                    VariantKindName(leftKind), VariantKindName(rightKind)));
  }
  if (left.IsString() && right.IsString()) {
    return relation(left.Get<std::string>().compare(right.Get<std::string>()));
  }
  const long double leftValue = left.ToExtended();
  const long double rightValue = right.ToExtended();
  if (leftValue < rightValue) {
    return TVariantRelation::Less;
  }
  return leftValue > rightValue ? TVariantRelation::Greater : TVariantRelation::Equal;
}

TVariant VariantBinaryOp(const TVariant& left, TVariantOp op, const TVariant& right) {
  if (left.Kind() == TVariantKind::IPv6 || right.Kind() == TVariantKind::IPv6) {
    return TIPv6VariantType::BinaryOp(left, op, right);
  }
  throw EVariantError(fmt::format("Invalid variant operation on types ({}) and ({})",
                                  VariantKindName(left.Kind()), VariantKindName(right.Kind())));
}

} // namespace ostrel::net
