#include "cli/Cli.h"
#include "cli/PlainText.h"

#include "core/Error.h"
#include "core/Version.h"

#include <exception>
#include <ostream>

namespace ostrel::cli {

void PrintUsage(std::ostream& out) {
  out << "Usage: ostrel-cli COMMAND [ARGS...]\n"
         "       ostrel-cli --help | --version\n\n"
         "Ostrel discovers and describes the devices of a local network.\n\n"
         "Commands:\n";
  for (const auto& command : Commands()) {
    std::string head = std::string(command.Name);
    if (!command.Synopsis.empty()) {
      head += " ";
      head += command.Synopsis;
    }
    // Long synopses get their summary on the next line, aligned with the others.
    const std::size_t column = 30;
    out << "  " << head;
    if (head.size() < column)
      out << std::string(column - head.size(), ' ');
    else
      out << "\n" << std::string(column + 2, ' ');
    out << command.Summary << "\n";
  }
  out << "\nExit status: 0 done, 1 nothing found, 2 bad input.\n";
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
      context.Out << "Usage: ostrel-cli " << command.Name << " " << command.Synopsis << "\n"
                  << command.Summary << "\n";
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
