#pragma once

#include "cli/Cli.h"
#include "core/scan/HostProbes.h"

namespace ostrel::cli {

// ostrel-cli scan START END [OPTIONS]: scans the range with this system's probes.
int RunScanCommand(const TArgs& args, TCliContext& context);

// The same with given probes (tests use fakes). icmpAvailable false tells the user once how to
// allow ICMP when the scan would ping.
int RunScanWith(const TArgs& args, TCliContext& context, scan::IHostProbes& probes,
                bool icmpAvailable = true);

// ostrel-cli open FILE.csv [--json]: prints a saved device list.
int RunOpenCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
