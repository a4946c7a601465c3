#include "core/probes/AddressText.h"

#include <fmt/format.h>

namespace ostrel::probes {

bool TryParseDottedIPv4(const std::string& text, net::TIPv4& address) {
  std::uint32_t value = 0;
  int parts = 0;
  std::size_t i = 0;
  while (parts < 4) {
    std::uint32_t part = 0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
      part = part * 10 + static_cast<std::uint32_t>(text[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || digits > 3 || part > 255)
      return false;
    value = (value << 8) | part;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.')
        return false;
      ++i;
    }
  }
  if (i != text.size())
    return false;
  address = net::TIPv4{value};
  return true;
}

net::TIPv4 ParseDottedIPv4(const std::string& text) {
  net::TIPv4 address;
  if (!TryParseDottedIPv4(text, address))
    throw net::EIPv4Error(fmt::format("'{}' is not a valid IPv4 address", text));
  return address;
}

} // namespace ostrel::probes
