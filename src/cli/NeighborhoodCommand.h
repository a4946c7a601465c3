#pragma once

#include "cli/Cli.h"
#include "core/os/NeighborhoodTransport.h"
#include "core/os/NodeStatusTransport.h"
#include "core/os/Resolver.h"
#include "core/scan/HostProbes.h"

namespace ostrel::cli {

// ostrel-cli neighborhood --interface IF [--timeout MS] [--json] [--scan]
int RunNeighborhoodCommand(const TArgs& args, TCliContext& context);

// The same over given backends (tests use fakes); probes are used only with --scan.
int RunNeighborhoodWith(const TArgs& args, TCliContext& context,
                        os::INeighborhoodTransport& transport, os::INodeStatusTransport& nodeStatus,
                        os::IResolver& resolver, scan::IHostProbes& probes);

} // namespace ostrel::cli
