#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel::os {

struct TStreamExchangeLimits {
  std::chrono::milliseconds ConnectTimeout{5000};
  // The whole answer must arrive within this time after connecting.
  std::chrono::milliseconds ReadTimeout{15000};
  std::size_t MaxBytes = 1024 * 1024;
};

struct TStreamExchangeAnswer {
  bool Ok = false;
  std::string Bytes; // the reply as received (at most MaxBytes)
  std::string Error; // why there is no complete answer; empty when there is one
  bool Truncated = false;
};

// One request over TCP in the style of the line protocols (WHOIS, RFC 3912): connect, send the
// request, read until the peer closes. A reply over MaxBytes is cut there and reported as
// truncated (Ok, with the reason in Error); a reply that does not end within ReadTimeout keeps
// what arrived and reports the time-out. Never throws for network conditions. Thread-safe.
class IStreamExchange {
public:
  virtual ~IStreamExchange() = default;
  virtual TStreamExchangeAnswer Exchange(const std::string& host, std::uint16_t port,
                                         const std::string& request,
                                         const TStreamExchangeLimits& limits) = 0;
};

} // namespace ostrel::os
