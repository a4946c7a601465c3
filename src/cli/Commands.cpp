#include "cli/Cli.h"

namespace ostrel::cli {

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> kCommands = {
      {"version", "", "Print the program's name, version and licence",
       [](const TArgs&, TCliContext& context) { return RunCli({"--version"}, context); }},
  };
  return kCommands;
}

} // namespace ostrel::cli
