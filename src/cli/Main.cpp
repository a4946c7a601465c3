#include "cli/Cli.h"
#include "core/Error.h"
#include "core/refdata/ReferenceTables.h"
#include "platform/linux/SecretProcess.h"

#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  // Passwords are prompted for or read while the program runs: no core dump may hold them.
  (void)ostrel::platform::linux_os::ProtectSecretsOfThisProcess();
  std::ios::sync_with_stdio(true);
  try {
    // Program-wide objects, in start-up order; they are released in reverse at the end of main.
    std::optional<ostrel::refdata::TReferenceTables> tables;
    try {
      tables.emplace();
    } catch (const ostrel::EOstrelError& error) {
      std::cerr << "ostrel-cli: " << error.what() << "\n";
      return ostrel::cli::kExitBadInput;
    }
    ostrel::cli::TCliContext context{std::cout, std::cerr, &*tables};
    const std::vector<std::string> args(argv + 1, argv + argc);
    return ostrel::cli::RunCli(args, context);
  } catch (const std::bad_alloc&) {
    // Said without building a string: there may be no memory for one.
    std::cout.flush();
    std::cerr << "\nostrel-cli: not enough memory for this command (the input is too large for "
                 "the memory this process may use)\n";
    return ostrel::cli::kExitBadInput;
  }
}
