#pragma once

#include "core/os/ArpCache.h"
#include "core/os/ArpRequester.h"
#include "core/os/IcmpEcho.h"
#include "core/os/LocalAdapters.h"
#include "core/os/NodeStatusTransport.h"
#include "core/os/Resolver.h"
#include "core/os/TcpConnector.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::test {

// Answers echo requests from a script, one reply per call; runs dry as "no reply".
class TFakeIcmp final : public os::IIcmpEcho {
public:
  bool Available = true;
  std::deque<os::TEchoReply> Replies;
  int Calls = 0;
  std::uint8_t LastTtl = 0;
  std::uint32_t LastTimeout = 0;
  const os::TCancelCounter* LastCancel = nullptr;
  std::function<void()> OnEcho; // runs during each attempt

  [[nodiscard]] bool IsAvailable() const override { return Available; }
  os::TEchoReply Echo(net::TIPv4, std::uint8_t ttl, std::uint32_t timeoutMs,
                      const os::TCancelCounter* cancel) override {
    ++Calls;
    LastTtl = ttl;
    LastTimeout = timeoutMs;
    LastCancel = cancel;
    if (OnEcho)
      OnEcho();
    if (Replies.empty())
      return {};
    const auto reply = Replies.front();
    Replies.pop_front();
    return reply;
  }
};

class TFakeArpRequester final : public os::IArpRequester {
public:
  os::TArpAnswer Answer;
  int Calls = 0;
  os::TArpAnswer Request(net::TIPv4) override {
    ++Calls;
    return Answer;
  }
};

class TFakeArpCache final : public os::IArpCache {
public:
  std::vector<os::TArpCacheRow> Rows;
  int Reads = 0;
  std::vector<os::TArpCacheRow> ReadArpCache() override {
    ++Reads;
    return Rows;
  }
};

class TFakeLocalAdapters final : public os::ILocalAdapters {
public:
  std::vector<os::TLocalAddress> Addresses;
  std::vector<os::TLocalAdapter> Adapters;
  int Reads = 0;
  std::vector<os::TLocalAddress> ReadAddresses() override {
    ++Reads;
    return Addresses;
  }
  std::vector<os::TLocalAdapter> ReadAdapters() override { return Adapters; }
};

// Answers with a function of the request, so tests can echo the transaction id.
class TFakeNodeStatusTransport final : public os::INodeStatusTransport {
public:
  std::vector<std::uint8_t> (*Answer)(const std::vector<std::uint8_t>& request) = nullptr;
  std::vector<net::TIPv4> Asked;
  std::vector<std::uint8_t> Exchange(net::TIPv4 address,
                                     const std::vector<std::uint8_t>& request) override {
    Asked.push_back(address);
    return Answer != nullptr ? Answer(request) : std::vector<std::uint8_t>{};
  }
};

// A resolver with fixed tables; counts its calls.
class TFakeResolver final : public os::IResolver {
public:
  std::map<std::string, std::vector<os::TResolvedAddress>> Names;
  std::map<std::string, std::string> Reverse; // numeric text -> name
  int ResolveCalls = 0;
  os::TAddressFamily LastFamily = os::TAddressFamily::Any;

  static os::TResolvedAddress V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    os::TResolvedAddress address;
    address.Family = os::TAddressFamily::IPv4;
    address.IPv4 = net::TIPv4::FromOctets(a, b, c, d);
    return address;
  }
  static os::TResolvedAddress V6(std::string text) {
    os::TResolvedAddress address;
    address.Family = os::TAddressFamily::IPv6;
    address.IPv6Text = std::move(text);
    return address;
  }

  std::vector<os::TResolvedAddress> ResolveName(const std::string& name,
                                                os::TAddressFamily family) override {
    ++ResolveCalls;
    LastFamily = family;
    std::vector<os::TResolvedAddress> result;
    const auto found = Names.find(name);
    if (found == Names.end())
      return result;
    for (const auto& address : found->second) {
      if (family == os::TAddressFamily::Any || address.Family == family)
        result.push_back(address);
    }
    return result;
  }
  std::string NameOfAddress(const os::TResolvedAddress& address, bool nameRequired) override {
    const std::string numeric = Numeric(address);
    const auto found = Reverse.find(numeric);
    if (found != Reverse.end())
      return found->second;
    return nameRequired ? std::string{} : numeric;
  }

private:
  static std::string Numeric(const os::TResolvedAddress& address) {
    if (address.Family == os::TAddressFamily::IPv6)
      return address.IPv6Text;
    const auto ip = address.IPv4;
    return std::to_string(ip.A()) + "." + std::to_string(ip.B()) + "." + std::to_string(ip.C()) +
           "." + std::to_string(ip.D());
  }
};

// Open ports from a set; records every attempt. ConnectAll records its call as one batch;
// with the cancel flag set it answers only the ports of AnsweredBeforeCancel, as a wait cut short.
class TFakeTcpConnector final : public os::ITcpConnector {
public:
  std::vector<std::uint16_t> OpenPorts;
  std::vector<std::uint16_t> AnsweredBeforeCancel;
  std::vector<std::uint16_t> Attempts;
  std::vector<int> Timeouts;
  std::vector<std::vector<std::uint16_t>> Batches;
  const std::atomic<std::int64_t>* SeenCancel = nullptr;

  bool Connect(net::TIPv4, std::uint16_t port, int timeoutSeconds) override {
    Attempts.push_back(port);
    Timeouts.push_back(timeoutSeconds);
    return Contains(OpenPorts, port);
  }
  std::vector<bool> ConnectAll(net::TIPv4, const std::vector<std::uint16_t>& ports,
                               int timeoutSeconds,
                               const std::atomic<std::int64_t>* cancel) override {
    Batches.push_back(ports);
    SeenCancel = cancel;
    const bool cancelled = cancel != nullptr && cancel->load() != 0;
    std::vector<bool> open;
    for (const auto port : ports) {
      Attempts.push_back(port);
      Timeouts.push_back(timeoutSeconds);
      open.push_back(Contains(OpenPorts, port) &&
                     (!cancelled || Contains(AnsweredBeforeCancel, port)));
    }
    return open;
  }
  std::vector<std::int64_t> RoundTrips; // of every ProbePorts call
  std::vector<bool> ProbePorts(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                               const os::TPortProbe& probe,
                               const std::atomic<std::int64_t>* cancel) override {
    RoundTrips.push_back(probe.RoundTripMs);
    return ConnectAll(address, ports, probe.TimeoutSeconds, cancel);
  }

private:
  static bool Contains(const std::vector<std::uint16_t>& ports, std::uint16_t port) {
    return std::find(ports.begin(), ports.end(), port) != ports.end();
  }
};

} // namespace ostrel::test
