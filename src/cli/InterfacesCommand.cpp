#include "cli/InterfacesCommand.h"

#include "cli/DeviceTable.h"
#include "cli/PlainText.h"
#include "cli/TextTable.h"
#include "core/discovery/IPRangeRows.h"
#include "core/discovery/NetworkConfiguration.h"
#include "core/probes/Mac.h"
#include "platform/linux/LinuxNetworkSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>

namespace ostrel::cli {

namespace {

std::string DhcpText(const std::optional<bool>& value) {
  if (!value)
    return "unknown";
  return *value ? "yes" : "no";
}

std::string StatusText(discovery::TAdapterOperationalStatus status) {
  switch (status) {
  case discovery::TAdapterOperationalStatus::Operational:
  case discovery::TAdapterOperationalStatus::Connected:
    return "up";
  case discovery::TAdapterOperationalStatus::Connecting:
    return "connecting";
  case discovery::TAdapterOperationalStatus::Disconnected:
  case discovery::TAdapterOperationalStatus::Unreachable:
    return "no-carrier";
  case discovery::TAdapterOperationalStatus::NonOperational:
    return "down";
  }
  return "down";
}

std::string Joined(const std::vector<std::string>& lines, bool addresses) {
  std::string text;
  for (const auto& line : lines) {
    if (!text.empty())
      text += ',';
    text += addresses ? discovery::LineAddress(line) : line;
  }
  return text;
}

// "10.1.2.200/25" for each "address=mask" line, 0.0.0.0 left out.
std::string Cidrs(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    const std::string address = discovery::LineAddress(line);
    if (address == "0.0.0.0")
      continue;
    const std::uint32_t mask = net::StrToIPv4(discovery::LineMask(line)).Value;
    if (!text.empty())
      text += ',';
    text += fmt::format("{}/{}", address, std::popcount(mask));
  }
  return text;
}

std::string JsonArray(const std::vector<std::string>& values) {
  std::string text = "[";
  for (const auto& value : values) {
    if (text.size() > 1)
      text += ", ";
    text += JsonString(value);
  }
  return text + "]";
}

// The addresses (or masks) of "address=mask" lines; the placeholder of an adapter without
// IPv4 address ("0.0.0.0=0.0.0.0") gives none.
std::vector<std::string> LineParts(const std::vector<std::string>& lines, bool masks = false) {
  std::vector<std::string> parts;
  for (const auto& line : lines) {
    if (discovery::LineAddress(line) != "0.0.0.0")
      parts.push_back(masks ? discovery::LineMask(line) : discovery::LineAddress(line));
  }
  return parts;
}

void PrintJson(std::ostream& out, const discovery::TNetworkPicture& picture,
               discovery::TNetworkConfiguration& config) {
  out << "{\n  \"current\": " << picture.BestInterfaceIdx
      << ",\n  \"dnsServers\": " << JsonArray(picture.DNSServersV4)
      << ",\n  \"dnsServersV6\": " << JsonArray(picture.DNSServersV6) << ",\n  \"adapters\": [";
  bool first = true;
  for (const auto& a : picture.Adapters) {
    out << (first ? "\n" : ",\n");
    first = false;
    std::vector<std::pair<std::string, std::string>> fields = {
        {"index", std::to_string(a.IntfIdx)},
        {"name", JsonString(a.Name)},
        {"description", JsonString(a.Description)},
        {"alias", JsonString(a.Alias)},
        {"mac", JsonString(a.MACAddress)},
        {"type", std::to_string(a.TypeNumber)},
        {"typeText", JsonString(probes::AdapterTypeToStr(a.TypeNumber))},
        {"mtu", std::to_string(a.MTU)},
        {"speed", std::to_string(a.MaxSpeed)},
        {"adminStatus", std::to_string(static_cast<int>(a.AdminStatus))},
        {"operStatus", std::to_string(a.StatusNumber)},
        {"state", JsonString(StatusText(a.OperStatus))},
        {"current", a.IntfIdx == picture.BestInterfaceIdx ? "true" : "false"},
        {"dhcp", a.DHCPEnabled ? (*a.DHCPEnabled ? "true" : "false") : "null"},
        {"ipv4", JsonArray(LineParts(a.IPv4Address))},
        {"ipv4Masks", JsonArray(LineParts(a.IPv4Address, true))},
        {"ipv6", JsonArray(a.IPv6Address)},
        {"gateways", JsonArray(LineParts(a.GatewaysV4))},
        {"gatewaysV6", JsonArray(a.GatewaysV6)},
        {"dhcpServers", JsonArray(LineParts(a.DHCPServersV4))},
        {"dhcpServersV6", JsonArray(a.DHCPServersV6)},
        {"dnsServers", JsonArray(a.DNSServersV4)},
        {"dnsServersV6", JsonArray(a.DNSServersV6)},
        {"dnsSuffix", JsonString(a.DNSSuffix)},
    };
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    config.GetTraffic(a.IntfIdx, received, sent);
    fields.emplace_back("receivedBytes", std::to_string(received));
    fields.emplace_back("sentBytes", std::to_string(sent));
    out << "    {";
    for (std::size_t i = 0; i < fields.size(); ++i)
      out << (i == 0 ? "" : ", ") << JsonString(fields[i].first) << ": " << fields[i].second;
    out << "}";
  }
  out << (first ? "]\n}\n" : "\n  ]\n}\n");
}

void PrintTable(std::ostream& out, const discovery::TNetworkPicture& picture) {
  const std::vector<TTextColumn> columns = {{""},        {"Index"},       {"Name"}, {"State"},
                                            {"IPv4"},    {"MAC Address"}, {"Type"}, {"Speed"},
                                            {"Gateway"}, {"DHCP"}};
  std::vector<std::vector<std::string>> rows;
  for (const auto& a : picture.Adapters) {
    rows.push_back(
        {a.IntfIdx == picture.BestInterfaceIdx ? "*" : "", std::to_string(a.IntfIdx), a.Name,
         StatusText(a.OperStatus), Cidrs(a.IPv4Address), a.MACAddress,
         probes::AdapterTypeToStr(a.TypeNumber),
         a.MaxSpeed == 0 ? std::string("-") : fmt::format("{} Mbps", a.MaxSpeed / 1000000),
         Joined(a.GatewaysV4, true), DhcpText(a.DHCPEnabled)});
  }
  // Interface names and the system's files may hold control characters.
  PrintTextTable(out, columns, rows);
  out << "DNS servers: " << PrintableText(Joined(picture.DNSServersV4, false));
  if (!picture.DNSServersV6.empty())
    out << (picture.DNSServersV4.empty() ? "" : ",")
        << PrintableText(Joined(picture.DNSServersV6, false));
  out << "\n";
}

} // namespace

int RunInterfacesWith(const TArgs& args, TCliContext& context, os::INetworkSource& source) {
  bool json = false;
  for (const auto& arg : args) {
    if (arg == "--json") {
      json = true;
    } else {
      context.Err << "ostrel-cli interfaces: unknown argument '" << PrintableText(arg) << "'\n";
      return kExitBadInput;
    }
  }
  discovery::TNetworkConfiguration config(source);
  config.RefreshData();
  const discovery::TNetworkPicture picture = config.Picture();
  if (json)
    PrintJson(context.Out, picture, config);
  else
    PrintTable(context.Out, picture);
  return picture.Adapters.empty() ? kExitNothingFound : kExitOk;
}

int RunInterfacesCommand(const TArgs& args, TCliContext& context) {
  platform::linux_os::TLinuxNetworkSource source;
  return RunInterfacesWith(args, context, source);
}

bool ExpandLocalRange(TArgs& args, TCliContext& context, discovery::TNetworkConfiguration& config) {
  const auto local = std::find(args.begin(), args.end(), "--local");
  if (local == args.end())
    return true;
  config.RefreshData();
  const auto current = config.CurrentAddressAndMask();
  if (!current) {
    context.Err << "ostrel-cli scan: --local: no network interface with an IPv4 address leads "
                   "to the internet here; give the range instead\n";
    return false;
  }
  const auto [first, last] =
      discovery::NetworkHostRange(net::StrToIPv4(current->first), net::StrToIPv4(current->second));
  context.Err << "Scanning the local network of " << config.CurrentAdapterName() << ": "
              << net::IPv4ToStr(first) << " - " << net::IPv4ToStr(last) << "\n";
  const auto at = args.erase(local);
  args.insert(at, net::IPv4ToStr(first) + "-" + net::IPv4ToStr(last));
  return true;
}

} // namespace ostrel::cli
