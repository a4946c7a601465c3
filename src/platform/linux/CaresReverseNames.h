#pragma once

#include "core/os/SweepSockets.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ostrel::platform::linux_os {

struct TCaresSettings {
  // "host:port,..." of the DNS servers; empty: those of /etc/resolv.conf.
  std::string Servers;
  // Where to look: "fb" reads the hosts file, then DNS; "b" DNS only. Empty: resolv.conf's order.
  std::string Lookups;
  std::chrono::milliseconds Timeout{0}; // per try; 0: the library's own default (5 s)
  int Tries = 0;                        // 0: the library's own default (4)
  // True when an address without a name there has no name anywhere. False makes "no name"
  // answers nullopt, so the system resolver (whose other sources this sweep does not read) is
  // asked for them.
  bool NoNameIsFinal = true;
};

// Reverse lookups of a whole range through c-ares: one thread keeps up to kMaxInFlight lookups
// going, started in the range's order at the sweep rate; an address a task waits for goes first.
class TCaresReverseNames final : public os::IReverseNameSweep {
public:
  static constexpr std::size_t kMaxInFlight = 256;

  // Null when c-ares cannot be set up (no usable resolver configuration).
  static std::unique_ptr<TCaresReverseNames> Open(const TCaresSettings& settings);
  // The settings of this system: resolv.conf's servers, and no-name answers final only when
  // nsswitch.conf looks host names up in files and DNS alone.
  static TCaresSettings SystemSettings();
  // The settings for the texts of nsswitch.conf and resolv.conf and the RES_OPTIONS variable
  // (null when unset): the time-out per try and the tries are the system resolver's
  // ("options timeout:N attempts:N", 5 s and 2 by default), which this c-ares does not read.
  static TCaresSettings SettingsFrom(const std::string& nsswitch, const std::string& resolvConf,
                                     const char* resOptions);
  // True when the "hosts:" line of an nsswitch.conf text names no source but files and dns
  // (a missing line means glibc's default, dns and files).
  static bool OnlyFilesAndDns(const std::string& nsswitch);

  ~TCaresReverseNames() override;
  TCaresReverseNames(const TCaresReverseNames&) = delete;
  TCaresReverseNames& operator=(const TCaresReverseNames&) = delete;

  void Begin(const std::vector<net::TIPv4>& addresses, std::uint32_t ratePerSecond) override;
  std::optional<std::string> Name(net::TIPv4 address, const os::TCancelCounter* cancel) override;

private:
  struct TChannel;
  struct TEntry {
    bool Started = false;
    bool Done = false;
    std::optional<std::string> Result;
  };
  struct TLookup;

  TCaresReverseNames(std::unique_ptr<TChannel> channel, bool noNameIsFinal);
  void Run();
  void StartDue();
  void Finish(std::uint32_t address, int status, int timeouts, const char* name);

  std::unique_ptr<TChannel> FChannel; // used by the worker thread only
  bool FNoNameIsFinal = true;

  std::mutex FLock;                  // guards everything below
  std::condition_variable FWake;     // the worker: work arrived
  std::condition_variable FAnswered; // the waiters: a lookup ended
  std::unordered_map<std::uint32_t, TEntry> FEntries;
  std::deque<std::uint32_t> FQueue;  // in the range's order
  std::deque<std::uint32_t> FUrgent; // waited for before their turn
  std::uint32_t FRate = 1;
  std::chrono::steady_clock::time_point FBegun{};
  std::uint64_t FStartedPaced = 0; // lookups the pacing counted
  std::size_t FInFlight = 0;
  bool FStop = false;
  std::thread FThread;
};

} // namespace ostrel::platform::linux_os
