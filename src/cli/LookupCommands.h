#pragma once

#include "cli/Cli.h"
#include "core/lookup/WhoisLookup.h"

namespace ostrel::cli {

// ostrel-cli whois QUERY... [--server HOST[:PORT]] [--convert] [--json]
int RunWhoisCommand(const TArgs& args, TCliContext& context);

// The same with a given query function and resolver (tests point them at loopback servers).
int RunWhoisWith(const TArgs& args, TCliContext& context, const lookup::TWhoisQueryFunction& query,
                 const lookup::TNameToAddress& resolve);

} // namespace ostrel::cli
