#pragma once

#include "docs/ProgramHelp.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::refdata {
class TReferenceTables;
} // namespace ostrel::refdata

namespace ostrel::cli {

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNothingFound = 1;
inline constexpr int kExitBadInput = 2;

// What a command may use; built once by Main.cpp (or by a test).
struct TCliContext {
  std::ostream& Out;
  std::ostream& Err;
  // Vendor and port tables, loaded once at start-up; commands that need them fail without.
  const refdata::TReferenceTables* Tables = nullptr;
};

using TArgs = std::vector<std::string>;

struct TCommand {
  std::string_view Name;
  std::string_view Synopsis; // arguments after the name, as shown by help
  std::string_view Summary;  // one line for the command list
  std::function<int(const TArgs& args, TCliContext& context)> Run;
  // The rest of the command's help and manual page.
  std::string_view Description = {};
  std::vector<docs::THelpOption> Options = {};
  bool FileArguments = false;
};

// The commands in the order help lists them.
const std::vector<TCommand>& Commands();

// Runs "ostrel-cli ARGS..." (without the program name) and returns the exit code.
int RunCli(const TArgs& args, TCliContext& context);

void PrintUsage(std::ostream& out);

// The usage of ostrel-cli and its commands: --help, the manual page and the completions.
docs::THelpProgram CliProgramHelp();

} // namespace ostrel::cli
