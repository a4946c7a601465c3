#include "cli/Cli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(true);
  ostrel::cli::TCliContext context{std::cout, std::cerr};
  const std::vector<std::string> args(argv + 1, argv + argc);
  return ostrel::cli::RunCli(args, context);
}
