#pragma once

#include "cli/Cli.h"

namespace ostrel::cli {

// ostrel-cli vendor MAC...: the network-card vendor of each MAC address.
int RunVendorCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
