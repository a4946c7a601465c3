#pragma once

#include "cli/Cli.h"

namespace ostrel::cli {

// ostrel-cli ad DOMAIN [--server HOST] [--user USER] [--ca-file FILE] [--ldaps] [--json|--csv]
int RunADCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
