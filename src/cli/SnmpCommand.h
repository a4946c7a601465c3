#pragma once

#include "cli/Cli.h"
#include "core/os/SnmpTransport.h"

#include <string>

namespace ostrel::cli {

// The environment variable that holds the community when --community is not given.
inline constexpr const char* kSnmpCommunityVariable = "OSTREL_SNMP_COMMUNITY";

// "ostrel-cli snmp HOST [OID...] [--community C] [--timeout MS] [--json]" over a transport;
// `environmentCommunity` is the value of OSTREL_SNMP_COMMUNITY (nullptr when unset; unset or
// empty means "public").
int RunSnmpWith(const TArgs& args, TCliContext& context, os::ISnmpTransport& transport,
                const char* environmentCommunity);
int RunSnmpCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
