#include "cli/Cli.h"
#include "cli/InterfacesCommand.h"
#include "cli/PortCommand.h"
#include "cli/ProbeCommands.h"
#include "cli/ScanCommand.h"
#include "cli/VendorCommand.h"

namespace ostrel::cli {

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> kCommands = {
      {"version", "", "Print the program's name, version and licence",
       [](const TArgs&, TCliContext& context) { return RunCli({"--version"}, context); }},
      {"vendor", "MAC...", "Print the network-card vendor of each MAC address", RunVendorCommand},
      {"port", "PORT...", "Print the service description of each port number", RunPortCommand},
      {"ping", "ADDR [RETRIES [TIMEOUT_MS]]",
       "Ping a host (ICMP echo) and print its mean round trip", RunPingCommand},
      {"arp", "ADDR", "Find a host's MAC by ARP, the neighbour table or the local adapters",
       RunArpCommand},
      {"netbios", "ADDR", "Ask a host for its NetBIOS names and MAC (node status)",
       RunNetBIOSCommand},
      {"resolve", "NAME|ADDR", "Resolve a host name to addresses, or an address to its name",
       RunResolveCommand},
      {"ports", "ADDR LIST", "Probe the TCP ports of a list such as \"139,3389\"", RunPortsCommand},
      {"scan",
       "START END|--local [--threads N] [--icmp|--no-icmp] [--timeout MS] [--retries N] "
       "[--netbios] "
       "[--arp] [--ipv6] [--ports LIST] [--deep|--no-deep] [--csv FILE] [--json] [--all]",
       "Scan an IPv4 range (--local: this machine's network) and print the live hosts (and save "
       "them with --csv)",
       RunScanCommand},
      {"interfaces", "[--json]", "Print this machine's network interfaces, addresses and servers",
       RunInterfacesCommand},
      {"open", "FILE.csv [--json]", "Print a saved device list", RunOpenCommand},
  };
  return kCommands;
}

} // namespace ostrel::cli
