#pragma once

#include "cli/Cli.h"
#include "core/lookup/WhoisLookup.h"
#include "core/os/HttpClient.h"

namespace ostrel::cli {

// ostrel-cli whois QUERY... [--server HOST[:PORT]] [--convert] [--json]
int RunWhoisCommand(const TArgs& args, TCliContext& context);

// The same with a given query function and resolver (tests point them at loopback servers).
int RunWhoisWith(const TArgs& args, TCliContext& context, const lookup::TWhoisQueryFunction& query,
                 const lookup::TNameToAddress& resolve);

// ostrel-cli external-ip [--url URL] [--json]
int RunExternalIpCommand(const TArgs& args, TCliContext& context);
int RunExternalIpWith(const TArgs& args, TCliContext& context, os::IHttpClient& http);

// ostrel-cli vt DOMAIN [--host URL] [--json]; the key comes from OSTREL_VT_API_KEY.
int RunVTCommand(const TArgs& args, TCliContext& context);
int RunVTWith(const TArgs& args, TCliContext& context, os::IHttpClient& http,
              const std::string& apiKey);

} // namespace ostrel::cli
