#pragma once

#include "core/net/IPv4.h"
#include "core/net/IPv6.h"
#include "core/net/VariantError.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ostrel::os {
class IUrlOpener;
} // namespace ostrel::os

namespace ostrel::net {

// The kinds a TVariant can hold, in the order of TVariant's alternatives.
enum class TVariantKind {
  Empty,
  Null,
  Boolean,
  Byte,     // std::uint8_t
  Word,     // std::uint16_t
  LongWord, // std::uint32_t
  Integer,  // std::int32_t
  Int64,
  Single, // float
  Double,
  Extended, // long double
  String,   // UTF-8
  IPv4,
  IPv6,
};

enum class TVariantOp { Add, Subtract, Multiply, Divide, IntDivide, Modulus, And, Or, Xor };

enum class TVariantRelation { Less, Equal, Greater };

// The value of the Null kind: a known "no value", unlike Empty, which is "never set".
struct TVariantNull {
  friend constexpr bool operator==(TVariantNull, TVariantNull) = default;
};

// A small dynamically typed value. Addresses travel in it with the properties, functions and
// procedures of the IPv4 and IPv6 kinds (see IPv4VariantType.h and IPv6VariantType.h), looked up
// by name without regard to case. Copies are deep: an IPv6 value is never shared.
class TVariant {
public:
  TVariant() = default;
  explicit TVariant(bool value) : FValue(value) {}
  explicit TVariant(std::uint8_t value) : FValue(value) {}
  explicit TVariant(std::uint16_t value) : FValue(value) {}
  explicit TVariant(std::uint32_t value) : FValue(value) {}
  explicit TVariant(std::int32_t value) : FValue(value) {}
  explicit TVariant(std::int64_t value) : FValue(value) {}
  explicit TVariant(float value) : FValue(value) {}
  explicit TVariant(double value) : FValue(value) {}
  explicit TVariant(long double value) : FValue(value) {}
  explicit TVariant(std::string value) : FValue(std::move(value)) {}
  explicit TVariant(const char* value) : FValue(std::string(value)) {}
  explicit TVariant(TIPv4 value) : FValue(value) {}
  explicit TVariant(const TIPv6& value) : FValue(value) {}

  [[nodiscard]] static TVariant MakeNull();

  [[nodiscard]] TVariantKind Kind() const { return static_cast<TVariantKind>(FValue.index()); }
  [[nodiscard]] bool IsEmpty() const { return Kind() == TVariantKind::Empty; }
  [[nodiscard]] bool IsNull() const { return Kind() == TVariantKind::Null; }
  [[nodiscard]] bool IsString() const { return Kind() == TVariantKind::String; }
  [[nodiscard]] bool IsFloat() const;

  // The held value of exactly that type; raises EVariantError for another kind.
  template <typename T> [[nodiscard]] const T& Get() const {
    if (const T* value = std::get_if<T>(&FValue)) {
      return *value;
    }
    RaiseWrongKind();
  }

  // Conversions of the run time. ToString gives "" for Empty, "True"/"False", numbers in decimal
  // and addresses in their full text; ToExtended and ToInt64 read numbers, Booleans and numeric
  // text. They raise EVariantError where no conversion exists.
  [[nodiscard]] std::string ToString() const;
  [[nodiscard]] long double ToExtended() const;
  [[nodiscard]] std::int64_t ToInt64() const;
  // A variant of the given kind (addresses by the rules of their kinds); raises EVariantError, or
  // EIPv4Error/EIPv6Error from the address conversions.
  [[nodiscard]] TVariant CastTo(TVariantKind kind) const;

  // Late-bound members of the address kinds. Unknown names, read-only properties and a wrong
  // argument count raise EVariantError; the value is unchanged when a setter raises.
  [[nodiscard]] TVariant GetProperty(std::string_view name) const;
  void SetProperty(std::string_view name, const TVariant& value);
  [[nodiscard]] TVariant DoFunction(std::string_view name, const std::vector<TVariant>& args) const;
  void DoProcedure(std::string_view name, const std::vector<TVariant>& args,
                   os::IUrlOpener& opener) const;

  // Same kind and same value.
  friend bool operator==(const TVariant&, const TVariant&) = default;

private:
  [[noreturn]] void RaiseWrongKind() const;

  std::variant<std::monostate, TVariantNull, bool, std::uint8_t, std::uint16_t, std::uint32_t,
               std::int32_t, std::int64_t, float, double, long double, std::string, TIPv4, TIPv6>
      FValue;
};

// "Empty", "String", "IPv6", ...: the name used in messages.
[[nodiscard]] std::string_view VariantKindName(TVariantKind kind);

// Orders two variants: addresses by their comparison (the other operand converted to the address
// kind), numbers by value, texts by bytes. Raises EVariantError for operands that do not compare.
[[nodiscard]] TVariantRelation CompareVariants(const TVariant& left, const TVariant& right);

// Arithmetic and logic on variants; only the IPv6 kind defines operations (see TIPv6VariantType).
// Everything else raises EVariantError.
[[nodiscard]] TVariant VariantBinaryOp(const TVariant& left, TVariantOp op, const TVariant& right);

} // namespace ostrel::net
