#include "core/explorer/SystemNames.h"

#include <fmt/format.h>

namespace ostrel::explorer {

std::string GetOSNameFromBuild(std::int32_t build) {
  // The checks run in this order; the first that matches wins.
  if (build <= 0)
    return {};
  if (build < 500)
    return fmt::format("Non-Windows ({})", build);
  switch (build) {
  case 528:
    return "Windows NT 3.1";
  case 807:
    return "Windows NT 3.5";
  case 1357:
    return "Windows NT 3.51";
  case 1381:
    return "Windows NT 4";
  default:
    break;
  }
  if (build <= 2504)
    return "Windows 2000";
  if (build == 2600)
    return "Windows XP";
  if (build <= 5047)
    return "Windows Server 2003";
  switch (build) {
  case 6000:
    return "Windows Vista";
  case 6001:
    return "Windows Vista SP 1 / Windows Server 2008";
  case 6002:
    return "Windows Vista SP 2";
  default:
    break;
  }
  if (build <= 7599)
    return "Windows Server 2008";
  switch (build) {
  case 7600:
    return "Windows 7";
  case 7601:
    return "Windows 7 SP 1"; // 9200 and 9600 are Windows 8 and 8.1: the range below names them

  case 8400:
    return "Windows Home Server 2011";
  default:
    break;
  }
  if (build <= 9999)
    return "Windows 8 / Windows Server 2012";
  if (build <= 14392)
    return "Windows 10";
  return "Windows 10 / Windows Server 2016";
}

} // namespace ostrel::explorer
