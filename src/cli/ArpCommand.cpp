#include "cli/PlainText.h"
#include "cli/ProbeCommands.h"
#include "platform/linux/ProbeBackends.h"

#include "core/probes/AddressText.h"
#include "core/probes/Mac.h"

#include <ostream>

namespace ostrel::cli {

// The scan's order: a live ARP request, then the neighbour table, then this machine's adapters.
int RunArpCommand(const TArgs& args, TCliContext& context) {
  if (args.size() != 1) {
    context.Err << "ostrel-cli arp: expected one IPv4 address\n";
    return kExitBadInput;
  }
  const net::TIPv4 address = probes::ParseDottedIPv4(args[0]);
  const std::string dotted = net::IPv4ToStr(address);
  auto backends = platform::linux_os::MakeProbeBackends();
  std::int64_t arpTime = -1;
  std::string mac =
      probes::GetMACAddressByARP(address, arpTime, *backends.ArpRequester, *backends.ArpCache);
  if (mac.empty()) {
    refdata::TThreadStringList arpCacheList;
    refdata::TThreadStringList localMacList;
    mac = probes::GetMACFromARPCache(dotted, false, arpCacheList, *backends.ArpCache);
    if (mac.empty())
      mac = probes::GetMACFromLocalAdapters(dotted, false, localMacList, *backends.LocalAdapters);
    if (!mac.empty())
      arpTime = 0;
  }
  context.Out << "MACAddress=" << PrintableText(mac) << "\n"
              << "ARPTime=" << arpTime << "\n";
  return mac.empty() ? kExitNothingFound : kExitOk;
}

} // namespace ostrel::cli
