#pragma once

#include "core/lookup/WhoisServers.h"
#include "core/os/StreamExchange.h"

#include <string>

namespace ostrel::lookup {

using TWhoisLimits = os::TStreamExchangeLimits;
using TWhoisAnswer = os::TStreamExchangeAnswer;

// One WHOIS query (RFC 3912) over the exchange: the query and CR LF, the reply read until the
// server closes, within the limits.
[[nodiscard]] TWhoisAnswer QueryWhois(os::IStreamExchange& exchange, const TWhoisEndpoint& server,
                                      const std::string& query, const TWhoisLimits& limits = {});

} // namespace ostrel::lookup
