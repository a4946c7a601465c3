#include "core/refdata/ReferenceTables.h"

#include "core/refdata/DataResource.h"

namespace ostrel::refdata {

namespace {

constexpr std::size_t kOUIKeyLength = 8;

bool IsZeroMAC(std::string_view mac) {
  return mac == "00-00-00-00-00-00";
}

} // namespace

TReferenceTables::TReferenceTables() {
  LoadDataResource("IEEEOUI", FOUIList);
  LoadDataResource("PN", FPortList);
}

std::string TReferenceTables::VendorOf(std::string_view mac) const {
  if (mac.empty() || IsZeroMAC(mac))
    return {};
  return FOUIList.GetValue(mac.substr(0, kOUIKeyLength));
}

std::string TReferenceTables::PortName(std::uint16_t port) const {
  return FPortList.GetValue(std::to_string(port));
}

} // namespace ostrel::refdata
