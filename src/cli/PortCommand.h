#pragma once

#include "cli/Cli.h"

namespace ostrel::cli {

// ostrel-cli port PORT...: the service description of each TCP/UDP port number.
int RunPortCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
