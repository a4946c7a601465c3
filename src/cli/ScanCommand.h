#pragma once

#include "cli/Cli.h"
#include "core/model/Cred.h"
#include "core/scan/DeepStage.h"
#include "core/scan/HostProbes.h"
#include "core/scan/Targets.h"

#include <functional>

namespace ostrel::cli {

// ostrel-cli scan TARGET... [OPTIONS]: scans the targets with this system's probes.
int RunScanCommand(const TArgs& args, TCliContext& context);

// Reads the stored credentials of the settings file; raises EOstrelError when it cannot.
using TStoredCredsReader = std::function<model::TCreds()>;

// The same with given probes (tests use fakes). icmpAvailable false tells the user once how to
// allow ICMP when the scan would ping. Host names among the targets go to resolve. Live hosts
// go through deepStage with --deep (none: the option finds nothing more), with the login of
// --user first and then the stored credentials.
int RunScanWith(const TArgs& args, TCliContext& context, scan::IHostProbes& probes,
                bool icmpAvailable = true, const scan::TTargetResolver& resolve = {},
                scan::IDeepStage* deepStage = nullptr, const TStoredCredsReader& storedCreds = {});

// ostrel-cli open FILE.csv [--json]: prints a saved device list.
int RunOpenCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
