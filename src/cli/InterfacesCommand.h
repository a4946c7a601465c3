#pragma once

#include "cli/Cli.h"
#include "core/os/NetworkSource.h"

namespace ostrel::discovery {
class TNetworkConfiguration;
} // namespace ostrel::discovery

namespace ostrel::cli {

// ostrel-cli interfaces [--json]: this machine's adapters as a table or JSON.
int RunInterfacesCommand(const TArgs& args, TCliContext& context);
int RunInterfacesWith(const TArgs& args, TCliContext& context, os::INetworkSource& source);

// "scan --local": replaces "--local" in the scan's arguments with the first and last host of
// the current interface's IPv4 network. False (with a message on context.Err) when there is
// no current interface with an IPv4 address.
bool ExpandLocalRange(TArgs& args, TCliContext& context, discovery::TNetworkConfiguration& config);

} // namespace ostrel::cli
