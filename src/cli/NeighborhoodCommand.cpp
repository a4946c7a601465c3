#include "cli/NeighborhoodCommand.h"

#include "cli/PlainText.h"
#include "cli/ScanCommand.h"
#include "cli/TextTable.h"
#include "core/devices/DeviceList.h"
#include "core/discovery/NeighborhoodBrowser.h"
#include "core/discovery/NeighborhoodScan.h"
#include "core/discovery/NetworkNeighborhood.h"
#include "core/net/IntegerText.h"
#include "platform/linux/LinuxNeighborhoodTransport.h"
#include "platform/linux/ProbeBackends.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ostream>

namespace ostrel::cli {

namespace {

struct TNeighborhoodArgs {
  std::string Interface;
  std::chrono::milliseconds Timeout{3000};
  bool Json = false;
  bool Scan = false;
};

// Parses the arguments; returns an error text, empty when they are good.
std::string Parse(const TArgs& args, TNeighborhoodArgs& parsed) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--json")
      parsed.Json = true;
    else if (arg == "--scan")
      parsed.Scan = true;
    else if (arg == "--interface" || arg == "-i") {
      if (!hasValue)
        return fmt::format("{} needs the name of a network interface", arg);
      parsed.Interface = args[++i];
    } else if (arg == "--timeout") {
      const auto value = hasValue ? net::TryStrToInt(args[i + 1]) : std::nullopt;
      if (!value || *value < 100 || *value > 60000)
        return fmt::format("--timeout takes milliseconds from 100 to 60000, not '{}'",
                           hasValue ? args[i + 1] : "");
      parsed.Timeout = std::chrono::milliseconds{*value};
      ++i;
    } else
      return fmt::format("unknown argument '{}'", arg);
  }
  if (parsed.Interface.empty())
    return "give the network interface to ask on with --interface NAME (such as eth0); the "
           "queries are multicast and broadcast on that interface only";
  return {};
}

std::string AddressList(const discovery::TNetworkWorkgroup& entry) {
  std::string text;
  for (const auto address : entry.Addresses) {
    if (!text.empty())
      text += ',';
    text += net::IPv4ToStr(address);
  }
  return text;
}

void PrintTable(std::ostream& out, const discovery::TNetworkWorkgroups& entries) {
  const std::vector<TTextColumn> columns = {
      {"Name"}, {"Description"}, {"Workgroup"}, {"Addresses"}, {"Seen by"}};
  std::vector<std::vector<std::string>> rows;
  for (const auto& entry : entries)
    rows.push_back({entry.Name, entry.Description, entry.Workgroup, AddressList(entry),
                    discovery::SourceNames(entry.Sources)});
  PrintTextTable(out, columns, rows);
}

void PrintJson(std::ostream& out, const discovery::TNetworkWorkgroups& entries) {
  out << "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    out << (i == 0 ? "\n" : ",\n") << "  {\"Name\": " << JsonString(entry.Name)
        << ", \"Description\": " << JsonString(entry.Description)
        << ", \"Workgroup\": " << JsonString(entry.Workgroup) << ", \"Addresses\": [";
    for (std::size_t a = 0; a < entry.Addresses.size(); ++a)
      out << (a == 0 ? "" : ", ") << '"' << net::IPv4ToStr(entry.Addresses[a]) << '"';
    out << "], \"Sources\": [";
    const std::string sources = discovery::SourceNames(entry.Sources);
    std::size_t start = 0;
    bool first = true;
    while (start < sources.size()) {
      const auto comma = sources.find(',', start);
      const auto name =
          sources.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      out << (first ? "" : ", ") << '"' << name << '"';
      first = false;
      start = comma == std::string::npos ? sources.size() : comma + 1;
    }
    out << "]}";
  }
  out << (entries.empty() ? "]\n" : "\n]\n");
}

} // namespace

int RunNeighborhoodWith(const TArgs& args, TCliContext& context,
                        os::INeighborhoodTransport& transport, os::INodeStatusTransport& nodeStatus,
                        os::IResolver& resolver, scan::IHostProbes& probes) {
  TNeighborhoodArgs parsed;
  if (const std::string error = Parse(args, parsed); !error.empty()) {
    context.Err << "ostrel-cli neighborhood: " << error << "\n";
    return kExitBadInput;
  }
  discovery::TNeighborhoodBrowser browser(transport, nodeStatus, resolver);
  discovery::TNeighborhoodOptions options;
  options.Interface = parsed.Interface;
  options.Timeout = parsed.Timeout;
  discovery::TNetworkNeighborhood neighborhood([&] { return browser.Browse(options); });
  context.Err << discovery::kNeighborhoodScanStatus << "\n";
  const auto start = std::chrono::steady_clock::now();
  try {
    neighborhood.Refresh();
  } catch (const discovery::ECannotFindNetwork& error) {
    context.Err << "ostrel-cli neighborhood: " << error.what() << ": " << error.Reason() << "\n";
    return kExitBadInput;
  }
  if (!parsed.Scan) {
    if (parsed.Json)
      PrintJson(context.Out, neighborhood.Data());
    else
      PrintTable(context.Out, neighborhood.Data());
    return neighborhood.Count() == 0 ? kExitNothingFound : kExitOk;
  }
  devices::TDeviceList list;
  const auto texts = discovery::PutNeighborhoodDevices(neighborhood.Data(), list, resolver);
  std::vector<net::TIPv4> addresses;
  for (const auto& text : texts)
    addresses.push_back(net::StrToIPv4(text));
  const int code = RunListScan(list, addresses, parsed.Json, context, probes);
  context.Err << discovery::NeighborhoodScanFinishedText(
                     std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count())
              << "\n";
  return code;
}

int RunNeighborhoodCommand(const TArgs& args, TCliContext& context) {
  platform::linux_os::TProbeBackends backends = platform::linux_os::MakeProbeBackends();
  platform::linux_os::TLinuxNeighborhoodTransport transport;
  const TCliProbes probes = MakeSystemHostProbes(backends, context);
  return RunNeighborhoodWith(args, context, transport, *backends.NodeStatus, *backends.Resolver,
                             *probes.Probes);
}

} // namespace ostrel::cli
