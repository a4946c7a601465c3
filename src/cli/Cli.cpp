#include "cli/Cli.h"
#include "cli/PlainText.h"

#include "core/Error.h"
#include "core/Version.h"

#include <exception>
#include <ostream>

namespace ostrel::cli {

docs::THelpProgram CliProgramHelp() {
  docs::THelpProgram program{
      "ostrel-cli",
      "COMMAND [ARGS...]\n--help | --version",
      "discover and describe the devices of a local network from the command line",
      "Ostrel discovers and describes the devices of a local network. ostrel-cli runs the same "
      "scan engine as the window program, ostrel(1), without a window: it scans ranges and "
      "prints or saves the hosts that answer, and runs single probes against one host.",
      {
          {"-h, --help", "", "Print the list of commands and exit."},
          {"-V, --version", "", "Print the program's name, version and licence and exit."},
      },
      {},
      {
          {"EXIT STATUS", "Exit status: 0 done, 1 nothing found, 2 bad input."},
          {"PERMISSIONS",
           "ICMP echo uses an unprivileged ping socket where the sysctl "
           "net.ipv4.ping_group_range admits the user's group, else a raw socket, which needs "
           "the capability cap_net_raw; ARP requests always need it. The Debian package gives "
           "ostrel-cli that capability. Without it, the scan says so once and the MAC addresses "
           "come from the kernel's neighbour table."},
      },
      "ostrel(1), nmap(1), fping(8), arp-scan(1)",
  };
  for (const auto& command : Commands())
    program.Commands.push_back({command.Name, command.Synopsis, command.Summary,
                                command.Description, command.Options, command.FileArguments});
  return program;
}

void PrintUsage(std::ostream& out) {
  out << docs::FormatUsage(CliProgramHelp());
}

int RunCli(const TArgs& args, TCliContext& context) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(context.Out);
    return args.empty() ? kExitBadInput : kExitOk;
  }
  if (args[0] == "--version" || args[0] == "-V") {
    context.Out << kAppName << " " << kAppVersion << " (" << kAppLicense << ")\n";
    return kExitOk;
  }
  for (const auto& command : Commands()) {
    if (command.Name != args[0])
      continue;
    const TArgs rest(args.begin() + 1, args.end());
    if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
      const docs::THelpProgram program = CliProgramHelp();
      for (const auto& help : program.Commands) {
        if (help.Name == command.Name)
          context.Out << docs::FormatCommandUsage(program, help);
      }
      return kExitOk;
    }
    try {
      return command.Run(rest, context);
    } catch (const EOstrelError& error) {
      context.Err << "ostrel-cli " << command.Name << ": " << PrintableText(error.what()) << "\n";
      return kExitBadInput;
    }
  }
  context.Err << "ostrel-cli: unknown command '" << PrintableText(args[0])
              << "'. Run 'ostrel-cli --help' for the list of commands.\n";
  return kExitBadInput;
}

} // namespace ostrel::cli
