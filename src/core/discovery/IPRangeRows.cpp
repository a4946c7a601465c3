#include "core/discovery/IPRangeRows.h"

#include "core/probes/Mac.h"
#include "core/settings/SameText.h"

#include <algorithm>

namespace ostrel::discovery {

namespace {

bool LessName(const std::string& left, const std::string& right) {
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                      [](char a, char b) {
                                        return std::tolower(static_cast<unsigned char>(a)) <
                                               std::tolower(static_cast<unsigned char>(b));
                                      });
}

void AddUnique(std::vector<TIPRangeRow>& rows, const std::string& name, const std::string& address,
               const std::string& mask, int image) {
  const bool present = std::any_of(rows.begin(), rows.end(), [&](const TIPRangeRow& row) {
    return settings::SameText(row.Texts[0], name) && settings::SameText(row.Texts[1], address);
  });
  if (!present)
    rows.push_back({0, {name, address, mask, {}, {}, {}}, image});
}

void AddServerRows(std::vector<TIPRangeRow>& rows, const std::vector<std::string>& lines,
                   const std::string& name) {
  for (const std::string& line : lines) {
    const std::string address = LineAddress(line);
    if (address.empty() || address == "0.0.0.0")
      continue;
    AddUnique(rows, name, address, LineMask(line), kServerImageIndex);
  }
}

} // namespace

TIPRangeRows BuildIPRangeRows(const TNetworkPicture& picture) {
  TIPRangeRows rows;
  for (const std::string& server : picture.DNSServersV4)
    rows.Servers.push_back({0, {"DNS", server, "255.255.255.0", {}, {}, {}}, kServerImageIndex});
  for (const TAdapter& adapter : picture.Adapters) {
    const std::string first =
        adapter.IPv4Address.empty() ? std::string("0.0.0.0=0.0.0.0") : adapter.IPv4Address.front();
    rows.Interfaces.push_back(
        {adapter.IntfIdx,
         {adapter.Description, LineAddress(first), LineMask(first), adapter.MACAddress,
          adapter.Alias, probes::AdapterTypeToStr(adapter.TypeNumber)},
         InterfaceImageIndex(adapter.TypeNumber, adapter.StatusNumber)});
  }
  for (const TAdapter& adapter : picture.Adapters) {
    AddServerRows(rows.Servers, adapter.GatewaysV4, "Gateway");
    AddServerRows(rows.Servers, adapter.DHCPServersV4, "DHCP");
    AddServerRows(rows.Servers, adapter.PrimaryWINSV4, "Primary WINS");
    AddServerRows(rows.Servers, adapter.SecondaryWINS, "Secondary WINS");
  }
  std::stable_sort(
      rows.Servers.begin(), rows.Servers.end(),
      [](const TIPRangeRow& a, const TIPRangeRow& b) { return LessName(a.Texts[0], b.Texts[0]); });
  for (const TAddressRecord& entry : picture.ARP) {
    const char* type = nullptr;
    switch (entry.ARPType) {
    case 1:
      type = "Other";
      break;
    case 3:
      type = "Dynamic";
      break;
    case 4:
      type = "Static";
      break;
    default:
      continue;
    }
    AddUnique(rows.ARP, type, entry.IP, entry.Mask, kARPImageIndex);
  }
  return rows;
}

std::pair<net::TIPv4, net::TIPv4> RangeFromAddressAndMask(net::TIPv4 address, net::TIPv4 mask) {
  return NetworkHostRange(address, mask);
}

std::pair<net::TIPv4, net::TIPv4> NetworkHostRange(net::TIPv4 address, net::TIPv4 mask) {
  const std::uint32_t network = address.Value & mask.Value;
  const std::uint32_t broadcast = network | ~mask.Value;
  if (broadcast - network < 2)
    return {net::TIPv4{network}, net::TIPv4{broadcast}};
  return {net::TIPv4{network + 1}, net::TIPv4{broadcast - 1}};
}

} // namespace ostrel::discovery
