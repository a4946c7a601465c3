#pragma once

#include "core/os/NeighborhoodTransport.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel::discovery::test {

// An address of the documentation network 192.0.2.0/24 (RFC 5737), which no real host has.
inline net::TIPv4 Lab(int last) {
  return net::TIPv4::FromOctets(192, 0, 2, static_cast<std::uint8_t>(last));
}

// Answers discovery queries with functions of the query; records what was asked. Thread-safe.
class TFakeNeighborhoodTransport final : public os::INeighborhoodTransport {
public:
  struct TFetch {
    net::TIPv4 Address;
    std::uint16_t Port = 0;
    std::string Request;
  };

  std::function<std::vector<os::TDiscoveryAnswer>(const os::TDiscoveryQuery&)> OnCollect;
  std::function<std::optional<std::string>(const TFetch&)> OnFetch;
  // The interface's networks; every address unless a test narrows them.
  std::vector<os::TInterfaceNetwork> InterfaceNetworks = {{net::TIPv4{}, net::TIPv4{}}};

  std::vector<os::TInterfaceNetwork> Networks(const std::string&) override {
    return InterfaceNetworks;
  }

  std::vector<os::TDiscoveryAnswer> Collect(const os::TDiscoveryQuery& query) override {
    {
      const std::lock_guard guard(FLock);
      FQueries.push_back(query);
    }
    return OnCollect ? OnCollect(query) : std::vector<os::TDiscoveryAnswer>{};
  }
  std::optional<std::string> Fetch(net::TIPv4 address, std::uint16_t port,
                                   const std::string& request, std::chrono::milliseconds,
                                   const os::TCancelCounter*) override {
    const TFetch fetch{address, port, request};
    {
      const std::lock_guard guard(FLock);
      FFetches.push_back(fetch);
    }
    return OnFetch ? OnFetch(fetch) : std::nullopt;
  }

  std::vector<os::TDiscoveryQuery> Queries() const {
    const std::lock_guard guard(FLock);
    return FQueries;
  }
  std::vector<TFetch> Fetches() const {
    const std::lock_guard guard(FLock);
    return FFetches;
  }

  static os::TDiscoveryAnswer Answer(net::TIPv4 from, std::string_view bytes) {
    return {from, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
  }
  // The transaction or message id a query carries (DNS/NetBIOS: first two bytes).
  static std::uint16_t TransactionOf(const os::TDiscoveryQuery& query) {
    return static_cast<std::uint16_t>((query.Payload.at(0) << 8) | query.Payload.at(1));
  }
  static std::string TextOf(const os::TDiscoveryQuery& query) {
    return {query.Payload.begin(), query.Payload.end()};
  }

private:
  mutable std::mutex FLock; // guards the two below
  std::vector<os::TDiscoveryQuery> FQueries;
  std::vector<TFetch> FFetches;
};

} // namespace ostrel::discovery::test
