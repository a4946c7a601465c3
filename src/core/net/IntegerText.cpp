#include "core/net/IntegerText.h"

#include <cstddef>
#include <limits>

namespace ostrel::net {

namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (hex && c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (hex && c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

} // namespace

std::optional<std::int64_t> TryStrToInt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  bool hex = false;
  if (pos < text.size() && text[pos] == '$') {
    hex = true;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' &&
             (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }
  if (pos == text.size()) {
    return std::nullopt;
  }
  const std::uint64_t base = hex ? 16U : 10U;
  // The magnitude of the most negative value is one more than the largest positive value.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1U : 0U);
  std::uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos], hex);
    if (digit < 0) {
      return std::nullopt;
    }
    const auto digitValue = static_cast<std::uint64_t>(digit);
    if (magnitude > (limit - digitValue) / base) {
      return std::nullopt;
    }
    magnitude = magnitude * base + digitValue;
  }
  if (negative) {
    // Two's complement negation keeps the most negative value representable.
    return static_cast<std::int64_t>(0U - magnitude);
  }
  return static_cast<std::int64_t>(magnitude);
}

} // namespace ostrel::net
