#include "cli/Cli.h"
#include "cli/PortCommand.h"
#include "cli/VendorCommand.h"

namespace ostrel::cli {

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> kCommands = {
      {"version", "", "Print the program's name, version and licence",
       [](const TArgs&, TCliContext& context) { return RunCli({"--version"}, context); }},
      {"vendor", "MAC...", "Print the network-card vendor of each MAC address", RunVendorCommand},
      {"port", "PORT...", "Print the service description of each port number", RunPortCommand},
  };
  return kCommands;
}

} // namespace ostrel::cli
