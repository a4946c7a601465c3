#pragma once

#include "core/os/NetApi.h"

#include <cstdint>
#include <string>

namespace ostrel::explorer {

// The "S-1-..." text of a SID: "S-1-", the identifier authority in decimal (in hexadecimal
// "0x" and twelve digits when it needs more than 32 bits), then "-" and each sub-authority in
// decimal.
[[nodiscard]] std::string SidToStr(const os::TSid& sid);

// A SID's length in bytes: 8 and 4 per sub-authority.
[[nodiscard]] std::uint32_t SidLength(const os::TSid& sid);

// The SID of account `rid` of the domain `domain`.
[[nodiscard]] os::TSid ComposeSid(const os::TSid& domain, std::uint32_t rid);

} // namespace ostrel::explorer
