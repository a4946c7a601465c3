#pragma once

#include "cli/Cli.h"
#include "cli/LoginPassword.h"
#include "core/os/NetApi.h"
#include "core/os/RemoteActions.h"

namespace ostrel::cli {

// "execute HOST --yes [--user U [--domain D]] -- CMDLINE": starts a program on a host.
int RunExecuteCommand(const TArgs& args, TCliContext& context);
// "shutdown HOST --yes [--restart] [--force] [--timeout S] [--message M] [--user U]".
int RunShutdownCommand(const TArgs& args, TCliContext& context);

// The commands over given backends (tests hand in fakes); actions null: this build has none.
int RunExecuteWith(const TArgs& args, TCliContext& context, os::IRemoteActions* actions,
                   os::INetApi* netApi, const TPasswordSource& password);
int RunShutdownWith(const TArgs& args, TCliContext& context, os::IRemoteActions* actions,
                    os::INetApi* netApi, const TPasswordSource& password);

} // namespace ostrel::cli
