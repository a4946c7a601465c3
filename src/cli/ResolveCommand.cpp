#include "cli/PlainText.h"
#include "cli/ProbeCommands.h"
#include "platform/linux/ProbeBackends.h"

#include "core/probes/AddressText.h"
#include "core/probes/NameResolution.h"

#include <ostream>

namespace ostrel::cli {

// An address gives its reverse name; a name gives its IPv4 list and the entries of the lookup
// that the scan's IPv6 option reads.
int RunResolveCommand(const TArgs& args, TCliContext& context) {
  if (args.size() != 1 || args[0].empty()) {
    context.Err << "ostrel-cli resolve: expected one host name or IPv4 address\n";
    return kExitBadInput;
  }
  auto backends = platform::linux_os::MakeProbeBackends();
  net::TIPv4 address;
  if (probes::TryParseDottedIPv4(args[0], address)) {
    const std::string name = probes::GetHostNameByIPv4(address, *backends.Resolver);
    context.Out << "Name=" << PrintableText(name) << "\n";
    return name.empty() ? kExitNothingFound : kExitOk;
  }
  const std::string addresses = probes::GetIPv4AddressesByName(args[0], *backends.Resolver);
  context.Out << "IPv4Addresses=" << PrintableText(addresses) << "\n";
  probes::TIPData data;
  probes::GetHostAddresses(args[0], data, os::TAddressFamily::Any, *backends.Resolver);
  probes::TIPData ipv6Data;
  probes::GetHostAddresses(args[0], ipv6Data, os::TAddressFamily::IPv6, *backends.Resolver);
  for (const auto& entry : ipv6Data) {
    if (entry.IP4.empty())
      data.push_back(entry);
  }
  for (const auto& entry : data) {
    context.Out << "Entry=HostName:" << PrintableText(entry.HostName)
                << " Name:" << PrintableText(entry.Name) << " IP4:" << PrintableText(entry.IP4)
                << " IP6:" << PrintableText(entry.IP6) << "\n";
  }
  return addresses.empty() && data.empty() ? kExitNothingFound : kExitOk;
}

} // namespace ostrel::cli
