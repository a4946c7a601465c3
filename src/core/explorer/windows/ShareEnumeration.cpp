#include "core/explorer/windows/ShareEnumeration.h"

namespace ostrel::explorer {

namespace {
constexpr std::size_t kMaxHostChars = 255;
}

std::string NetServerName(const std::string& host) {
  if (host.empty())
    return "\\\\.";
  return "\\\\" + host.substr(0, kMaxHostChars);
}

} // namespace ostrel::explorer
