#pragma once

#include "cli/Cli.h"

namespace ostrel::cli {

// ostrel-cli print FILE.csv --pdf OUT.pdf [OPTIONS]: writes a device list as a printed report.
int RunPrintCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
