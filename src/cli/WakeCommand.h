#pragma once

#include "cli/Cli.h"
#include "core/os/NetworkSource.h"
#include "core/os/RemoteActions.h"

namespace ostrel::cli {

// "wake MAC [--interface IF] [--address BCAST]...": sends a Wake-on-LAN packet.
int RunWakeCommand(const TArgs& args, TCliContext& context);

// The command over a given sender (null: this build cannot send) and network configuration.
int RunWakeWith(const TArgs& args, TCliContext& context, os::IBroadcastSender* sender,
                os::INetworkSource& network);

} // namespace ostrel::cli
