#include "core/net/IPv4.h"

#include "core/net/IntegerText.h"

#include <fmt/format.h>

#include <array>
#include <cstddef>

namespace ostrel::net {

std::uint32_t HostToNetIPv4(std::uint32_t value) {
  return ((value & 0x000000FFU) << 24) | ((value & 0x0000FF00U) << 8) |
         ((value & 0x00FF0000U) >> 8) | ((value & 0xFF000000U) >> 24);
}

TIPv4 StrToIPv4(std::string_view text) {
  std::array<std::uint8_t, 4> octets{};
  std::size_t pos = 0;
  for (auto& octet : octets) {
    // The text is read as if a "." followed it, so the fourth part may end at the end of the text.
    if (pos > text.size()) {
      throw EIPv4Error(fmt::format("'{}' is not a valid IPv4 address", text));
    }
    std::size_t dot = text.find('.', pos);
    if (dot == std::string_view::npos) {
      dot = text.size();
    }
    const auto part = TryStrToInt(text.substr(pos, dot - pos));
    octet = part && *part >= 0 && *part <= 255 ? static_cast<std::uint8_t>(*part) : std::uint8_t{0};
    pos = dot + 1;
  }
  return TIPv4::FromOctets(octets[0], octets[1], octets[2], octets[3]);
}

std::string IPv4ToStr(TIPv4 ipv4) {
  return fmt::format("{}.{}.{}.{}", ipv4.A(), ipv4.B(), ipv4.C(), ipv4.D());
}

std::string IPv4ToStrOutwritten(TIPv4 ipv4) {
  return fmt::format("{:03}.{:03}.{:03}.{:03}", ipv4.A(), ipv4.B(), ipv4.C(), ipv4.D());
}

std::string IPv4ToURL(TIPv4 ipv4, std::string_view scheme, std::uint16_t port) {
  if (scheme == "http" && port == 80) {
    return fmt::format("{}://{}/", scheme, IPv4ToStr(ipv4));
  }
  return fmt::format("{}://{}:{}/", scheme, IPv4ToStr(ipv4), port);
}

bool IsIPv4(std::string_view text) {
  try {
    return StrToIPv4(text).Value != 0;
  } catch (const EIPv4Error&) {
    return false;
  }
}

int CompareIPv4(TIPv4 left, TIPv4 right) {
  if (left.Value < right.Value) {
    return -1;
  }
  return left.Value > right.Value ? 1 : 0;
}

bool SameIPv4(TIPv4 left, TIPv4 right) {
  return CompareIPv4(left, right) == 0;
}

} // namespace ostrel::net
