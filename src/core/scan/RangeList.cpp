#include "core/scan/RangeList.h"

#include <limits>

namespace ostrel::scan {

std::int64_t CountIPv4Range(net::TIPv4 first, net::TIPv4 last) {
  if (last.Value < first.Value)
    return 0;
  const std::uint32_t difference = last.Value - first.Value;
  // The count must fit a signed 32-bit number as well.
  if (difference >= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    return 0;
  return std::int64_t{difference} + 1;
}

std::vector<net::TIPv4> ListIPv4Range(net::TIPv4 first, net::TIPv4 last) {
  const std::int64_t count = CountIPv4Range(first, last);
  std::vector<net::TIPv4> addresses;
  addresses.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i)
    addresses.push_back(net::TIPv4{first.Value + static_cast<std::uint32_t>(i)});
  return addresses;
}

} // namespace ostrel::scan
