#pragma once

#include "cli/Cli.h"

namespace ostrel::cli {

// Single-host probes; each prints "Field=value" lines with exactly what the device record's
// fields would receive.
int RunPingCommand(const TArgs& args, TCliContext& context);
int RunArpCommand(const TArgs& args, TCliContext& context);
int RunNetBIOSCommand(const TArgs& args, TCliContext& context);
int RunResolveCommand(const TArgs& args, TCliContext& context);
int RunPortsCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
