#pragma once

#include "cli/Cli.h"
#include "core/refdata/ReferenceTables.h"

#include <sstream>
#include <string>

namespace ostrel::test {

struct TCliRun {
  int Code = 0;
  std::string Out;
  std::string Err;
};

// The reference tables of the test process, unpacked on first use and read-only after that.
inline const refdata::TReferenceTables& TestReferenceTables() {
  static const refdata::TReferenceTables kTables;
  return kTables;
}

// Runs ostrel-cli's commands in-process and captures both streams.
inline TCliRun RunCliArgs(const cli::TArgs& args) {
  std::ostringstream out;
  std::ostringstream err;
  cli::TCliContext context{out, err, &TestReferenceTables()};
  const int code = cli::RunCli(args, context);
  return {code, out.str(), err.str()};
}

} // namespace ostrel::test
