#pragma once

#include "cli/Cli.h"
#include "cli/LoginPassword.h"
#include "core/os/NetApi.h"
#include "core/os/SmbOsProbe.h"

#include <functional>
#include <optional>
#include <string>

namespace ostrel::cli {

// "server-info HOST [--user U [--domain D]] [--json]": a host's server, workstation and
// time-of-day information through the network-management calls, and the OS version and names
// of its SMB2 NTLM challenge.
int RunServerInfoCommand(const TArgs& args, TCliContext& context);

// The command over given backends (tests hand in fakes).
int RunServerInfoWith(const TArgs& args, TCliContext& context, os::INetApi& netApi,
                      os::ISmbOsProbe& smbProbe, const TPasswordSource& password);

} // namespace ostrel::cli
