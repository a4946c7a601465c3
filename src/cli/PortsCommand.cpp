#include "cli/PlainText.h"
#include "cli/ProbeCommands.h"
#include "platform/linux/ProbeBackends.h"

#include "core/probes/AddressText.h"
#include "core/probes/PortList.h"
#include "core/probes/TcpPorts.h"

#include <chrono>
#include <ostream>

namespace ostrel::cli {

int RunPortsCommand(const TArgs& args, TCliContext& context) {
  if (args.size() < 2) {
    context.Err << "ostrel-cli ports: expected ADDR and a port list such as \"139,3389\"\n";
    return kExitBadInput;
  }
  // The list may come as one argument or split by the shell at blanks.
  std::string list;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (i > 1)
      list += ' ';
    list += args[i];
  }
  // Strict here: a mistyped address must not become another address to connect to.
  (void)probes::ParseDottedIPv4(args[0]);
  (void)probes::ParsePortList(list); // a mistyped list is named, not skipped
  auto backends = platform::linux_os::MakeProbeBackends();
  const auto start = std::chrono::steady_clock::now();
  std::string tcpPorts;
  const bool anyOpen = probes::ProbeTCPPorts(args[0], list, tcpPorts, *backends.TcpConnector);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  context.Out << "TCPPorts=" << PrintableText(tcpPorts) << "\n"
              << "PSTime=" << elapsed << "\n";
  return anyOpen ? kExitOk : kExitNothingFound;
}

} // namespace ostrel::cli
