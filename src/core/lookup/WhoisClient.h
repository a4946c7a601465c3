#pragma once

#include "core/lookup/WhoisServers.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace ostrel::lookup {

struct TWhoisLimits {
  std::chrono::milliseconds ConnectTimeout{5000};
  // The whole answer must arrive within this time after connecting.
  std::chrono::milliseconds ReadTimeout{15000};
  std::size_t MaxBytes = 1024 * 1024;
};

struct TWhoisAnswer {
  bool Ok = false;
  std::string Bytes; // the reply as received (at most MaxBytes)
  std::string Error; // why there is no complete answer
  bool Truncated = false;
};

// One WHOIS query (RFC 3912): connect over TCP, send the query and CR LF, read until the server
// closes. A reply over MaxBytes is cut there and reported as truncated, a reply that does not end
// within ReadTimeout keeps what arrived and reports the time-out. Never throws for network
// conditions.
[[nodiscard]] TWhoisAnswer QueryWhois(const TWhoisEndpoint& server, const std::string& query,
                                      const TWhoisLimits& limits = {});

} // namespace ostrel::lookup
