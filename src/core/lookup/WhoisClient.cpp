#include "core/lookup/WhoisClient.h"

namespace ostrel::lookup {

TWhoisAnswer QueryWhois(os::IStreamExchange& exchange, const TWhoisEndpoint& server,
                        const std::string& query, const TWhoisLimits& limits) {
  return exchange.Exchange(server.Host, server.Port, query + "\r\n", limits);
}

} // namespace ostrel::lookup
