#pragma once

#include <cstdint>
#include <string>

namespace ostrel::explorer {

// The Windows release a client build number stands for, as the terminal sessions page shows it
// ("Windows 7 SP 1" for 7601, "Non-Windows (300)" for 300); empty for 0 and below.
[[nodiscard]] std::string GetOSNameFromBuild(std::int32_t build);

} // namespace ostrel::explorer
