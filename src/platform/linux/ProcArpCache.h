#pragma once

#include "core/os/ArpCache.h"

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::platform::linux_os {

// The kernel's neighbour table as /proc/net/arp shows it.
class TProcArpCache final : public os::IArpCache {
public:
  explicit TProcArpCache(std::string path = "/proc/net/arp") : FPath(std::move(path)) {}
  std::vector<os::TArpCacheRow> ReadArpCache() override;

private:
  std::string FPath;
};

// Reads the text of /proc/net/arp: the header line, then "address type flags MAC mask device".
// Rows whose flags lack ATF_COM (0x2, completed) are invalid; lines that do not read are skipped.
[[nodiscard]] std::vector<os::TArpCacheRow> ParseProcNetArp(std::string_view text);

} // namespace ostrel::platform::linux_os
