#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <vector>

namespace ostrel::scan {

// The addresses from first to last inclusive, counting as unsigned 32-bit numbers. The count is
// last minus first plus one with the difference taken as a signed 32-bit number, so the list is
// empty when last is below first or when the span is 2^31 addresses or more.
[[nodiscard]] std::vector<net::TIPv4> ListIPv4Range(net::TIPv4 first, net::TIPv4 last);

// The number of addresses ListIPv4Range gives, without building the list.
[[nodiscard]] std::int64_t CountIPv4Range(net::TIPv4 first, net::TIPv4 last);

} // namespace ostrel::scan
