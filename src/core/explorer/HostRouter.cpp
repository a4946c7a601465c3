#include "core/explorer/HostRouter.h"

#include "core/net/IPv4.h"
#include "core/settings/SameText.h"

#include <algorithm>

namespace ostrel::explorer {

bool IsLocalHost(std::string_view host, const std::vector<std::string>& localNames) {
  host.remove_prefix(std::min(host.find_first_not_of('\\'), host.size()));
  if (host.empty() || host == "." || host == "::1" || settings::SameText(host, "localhost"))
    return true;
  if (host.starts_with("127.") && net::IsIPv4(host))
    return true;
  return std::ranges::any_of(
      localNames, [host](const std::string& name) { return settings::SameText(host, name); });
}

bool IsConnectionError(std::uint32_t status) {
  switch (status) {
  case 51:    // the remote computer is not available
  case 53:    // the network path was not found
  case 59:    // an unexpected network error occurred
  case 64:    // the network name is no longer available
  case 67:    // the network name cannot be found
  case 121:   // the semaphore timeout period has expired
  case 1203:  // no network provider accepted the path
  case 1231:  // the network location cannot be reached
  case 1460:  // the timeout period expired
  case 1722:  // the RPC server is unavailable
  case 1727:  // the remote procedure call failed and did not execute
  case 10060: // the connection timed out
  case 10061: // the connection was refused
  case 10065: // no route to the host
    return true;
  default:
    return false;
  }
}

} // namespace ostrel::explorer
