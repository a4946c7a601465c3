#include "core/model/ServerType.h"

#include <array>
#include <string_view>

namespace ostrel::model {

namespace {

// Indexed by bit number; bit 27 has no name.
constexpr std::array<std::string_view, 32> kServerTypeNames = {
    "WORKSTATION",
    "SERVER",
    "SQLSERVER",
    "DOMAIN_CTRL",
    "DOMAIN_BAKCTRL",
    "TIME_SOURCE",
    "AFP",
    "NOVELL",
    "DOMAIN_MEMBER",
    "PRINTQ_SERVER",
    "DIALIN_SERVER",
    "XENIX_SERVER",
    "NT",
    "WFW",
    "SERVER_MFPN",
    "SERVER_NT",
    "POTENTIAL_BROWSER",
    "BACKUP_BROWSER",
    "MASTER_BROWSER",
    "DOMAIN_MASTER",
    "SERVER_OSF",
    "SERVER_VMS",
    "WINDOWS",
    "DFS",
    "CLUSTER_NT",
    "TERMINALSERVER",
    "CLUSTER_VS_NT",
    "",
    "DCE",
    "ALTERNATE_XPORT",
    "LOCAL_LIST_ONLY",
    "DOMAIN_ENUM",
};

} // namespace

std::string ServerTypeToStr(std::uint32_t flags) {
  std::string text;
  for (std::size_t bit = 0; bit < kServerTypeNames.size(); ++bit) {
    if ((flags >> bit & 1U) != 0 && !kServerTypeNames[bit].empty()) {
      text += kServerTypeNames[bit];
      text += ',';
    }
  }
  if (!text.empty()) {
    text.pop_back();
  }
  return text;
}

} // namespace ostrel::model
