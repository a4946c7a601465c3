#include "cli/PlainText.h"
#include "cli/ProbeCommands.h"
#include "platform/linux/ProbeBackends.h"

#include "core/probes/AddressText.h"
#include "core/probes/NetBIOS.h"

#include <chrono>
#include <ostream>

namespace ostrel::cli {

int RunNetBIOSCommand(const TArgs& args, TCliContext& context) {
  if (args.size() != 1) {
    context.Err << "ostrel-cli netbios: expected one IPv4 address\n";
    return kExitBadInput;
  }
  const std::string dotted = net::IPv4ToStr(probes::ParseDottedIPv4(args[0]));
  auto backends = platform::linux_os::MakeProbeBackends();
  const auto start = std::chrono::steady_clock::now();
  const probes::TNetBIOSInfo info =
      probes::GetNetBIOSInfo(dotted, *backends.NodeStatus, *backends.Resolver);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  // As the scan stores it: a zero unit address is no MAC, and only a MAC sets the time.
  const std::string mac = info.MAC == "00-00-00-00-00-00" ? std::string{} : info.MAC;
  context.Out << "Name=" << PrintableText(info.MachineName) << "\n"
              << "Domain=" << PrintableText(info.Domain) << "\n"
              << "User=" << PrintableText(info.User) << "\n"
              << "MACAddress=" << PrintableText(mac) << "\n"
              << "NBTime=" << (mac.empty() ? -1 : elapsed) << "\n";
  const bool answered = !info.MAC.empty();
  return answered ? kExitOk : kExitNothingFound;
}

} // namespace ostrel::cli
