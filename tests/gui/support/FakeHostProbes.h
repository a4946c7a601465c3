#pragma once

#include "core/scan/HostProbes.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace ostrel::gui::test {

// Host probes without a network: the addresses in Live answer the echo at once with their last
// octet as round trip and carry the name "HOST-<last octet>"; every other address stays silent.
class TFakeHostProbes final : public scan::IHostProbes {
public:
  explicit TFakeHostProbes(std::set<std::uint32_t> live = {}) : FLive(std::move(live)) {}

  void SetLive(std::set<std::uint32_t> live) {
    std::lock_guard lock(FLock);
    FLive = std::move(live);
  }

  // Every echo then takes this long (to keep a scan running while a test acts on it).
  void SetDelay(std::chrono::milliseconds delay) { FDelay = delay; }

  std::int32_t PingHost(net::TIPv4 address, std::uint32_t /*timeoutMs*/, std::uint32_t /*retries*/,
                        const std::atomic<std::int64_t>& /*cancel*/) override {
    std::this_thread::sleep_for(FDelay.load());
    return IsLive(address) ? static_cast<std::int32_t>(address.D()) : -1;
  }
  std::string GetNetBIOSInfo(const std::string& /*address*/,
                             model::TNetObject& /*record*/) override {
    return {};
  }
  std::string GetHostNameByIPv4(net::TIPv4 address) override {
    return IsLive(address) ? "HOST-" + std::to_string(address.D()) : std::string();
  }
  void ProbeTCPPorts(model::TNetObject& /*record*/, const std::string& /*ports*/,
                     const std::atomic<std::int64_t>& /*cancel*/) override {}
  std::string GetMACAddressByARP(net::TIPv4 /*address*/, std::int64_t& arpTime) override {
    arpTime = -1;
    return {};
  }
  std::string GetMACFromARPCache(const std::string& /*address*/) override { return {}; }
  std::string GetMACFromLocalAdapters(const std::string& /*address*/) override { return {}; }
  void ResetSnapshots() override {}
  std::vector<scan::THostAddress> GetHostAddresses(const std::string& /*name*/) override {
    return {};
  }
  std::optional<std::string> VendorOf(const std::string& /*mac*/) override { return std::nullopt; }

private:
  bool IsLive(net::TIPv4 address) {
    std::lock_guard lock(FLock);
    return FLive.count(address.Value) != 0;
  }

  std::mutex FLock; // guards FLive
  std::set<std::uint32_t> FLive;
  std::atomic<std::chrono::milliseconds> FDelay{std::chrono::milliseconds(0)};
};

} // namespace ostrel::gui::test
