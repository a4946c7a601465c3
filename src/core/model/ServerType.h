#pragma once

#include <cstdint>
#include <string>

namespace ostrel::model {

// Names the server-type bits that a host's server service reports, in ascending bit order joined
// by "," ("WORKSTATION,SERVER,SERVER_NT" for 0x8003). Bits without a name are left out.
[[nodiscard]] std::string ServerTypeToStr(std::uint32_t flags);

} // namespace ostrel::model
