#pragma once

#include "core/net/IPv4.h"
#include "core/os/Cancel.h"
#include "core/os/SweepSockets.h"
#include "core/probes/codecs/NodeStatus.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ostrel::scan {

// How the sweeps of one range scan send.
struct TSweepSettings {
  std::uint32_t RatePerSecond = 5000; // requests of every kind together; at least 1
  bool Echo = false;                  // sweep ICMP echo
  std::uint32_t EchoTimeoutMs = 1000; // per attempt
  unsigned EchoAttempts = 1;          // every attempt counts toward the mean, as in PingHost
  bool NodeStatus = false;            // sweep NetBIOS node status
  unsigned NodeStatusAttempts = 3;
  std::chrono::milliseconds NodeStatusTimeout{500};
  unsigned ArpAttempts = 2;
  std::chrono::milliseconds ArpTimeout{400};
};

// What the ARP sweep learned about an address.
struct TSweepArp {
  bool Answered = false;
  std::array<std::uint8_t, 6> Mac{};
  std::int64_t RoundTripMs = -1; // from the first request to the reply
};

// The shared sweeps under a range scan: one thread sends the requests of every address in the
// scan's order from one socket per kind, paced to RatePerSecond, with retries; one thread per
// socket reads the answers. On a local Ethernet link an address is asked by ARP first, and only
// an address that answered gets echo and node-status requests: one that never answers ARP cannot
// answer anything else, so its probes end as soon as the ARP sweep gives up on it, with the
// results a full wait would give. Other addresses are asked at once and keep their full
// time-outs.
//
// The per-host tasks ask for their own address and wait only for its answer or deadline, so the
// waits of all addresses overlap. Every query returns nullopt when the sweep does not answer for
// the address (not in the scan, or that kind is not swept): the task then asks the host itself.
// Without an ARP socket every address is asked at once; then at most kMaxInFlight addresses wait
// for answers at a time, so that the kernel's neighbour table (1,024 entries by default) never
// fills up with the addresses it tries to resolve, which would lose the answers of live hosts.
// Thread-safe; the destructor stops the threads.
class TSweeps {
public:
  static constexpr std::size_t kMaxInFlight = 512;

  TSweeps(os::TSweepSockets sockets, const std::vector<net::TIPv4>& addresses,
          const TSweepSettings& settings, const os::TCancelCounter* cancel);
  ~TSweeps();
  TSweeps(const TSweeps&) = delete;
  TSweeps& operator=(const TSweeps&) = delete;

  // The mean echo round trip as probes::PingHost gives it (-1 without an answer). A cancelled
  // wait returns what was answered so far.
  std::optional<std::int32_t> PingTime(net::TIPv4 address, const os::TCancelCounter* cancel);
  // The node-status answer (RevMajor 0 without one).
  std::optional<probes::TAdapterStatus> NodeStatus(net::TIPv4 address,
                                                   const os::TCancelCounter* cancel);
  std::optional<TSweepArp> Arp(net::TIPv4 address, const os::TCancelCounter* cancel);
  // The address's name from the name sweep (empty: it has none); nullopt when the sweep cannot
  // tell, and the system resolver must be asked.
  std::optional<std::string> HostName(net::TIPv4 address, const os::TCancelCounter* cancel);
  // True when the address is on a local link and never answered ARP.
  bool KnownSilent(net::TIPv4 address, const os::TCancelCounter* cancel);

private:
  using TClock = std::chrono::steady_clock;
  enum class TArpState : std::uint8_t { Unknown, NotCovered, Pending, Answered, Silent };
  struct TSlot {
    TArpState Arp = TArpState::Unknown;
    std::uint8_t ArpSent = 0;
    std::array<std::uint8_t, 6> Mac{};
    std::int64_t ArpMs = -1;
    TClock::time_point ArpFirst{};
    bool EchoStarted = false;
    bool EchoOpen = false; // an attempt waits for its answer
    bool EchoDone = false;
    std::uint8_t EchoSent = 0;
    std::uint8_t EchoSuccesses = 0;
    std::uint16_t EchoSequence = 0;
    std::uint64_t EchoSum = 0;
    TClock::time_point EchoSentAt{};
    bool InFlight = false; // counted in FInFlight
    bool NodeStarted = false;
    bool NodeDone = false;
    std::uint8_t NodeSent = 0;
    std::uint16_t NodeId = 0;
    std::vector<std::uint8_t> NodeAnswer;
  };
  struct TTimer {
    TClock::time_point Due;
    std::uint32_t Index = 0;
    std::uint16_t Tag = 0; // the attempt (ARP, node status) or the sequence (echo)
  };

  void SendLoop();
  void ReadEcho();
  void ReadArp();
  void ReadNodeStatus();
  // Under FLock.
  void StartProbes(std::uint32_t index);
  void EndSilent(std::uint32_t index);
  void EndEchoAttempt(std::uint32_t index);
  void NoteDone(std::uint32_t index);
  [[nodiscard]] bool MayTakeNext() const;
  void ExpireTimers(TClock::time_point now);
  bool SendOne(TClock::time_point now);
  void Notify(std::uint32_t index);
  [[nodiscard]] bool Finished() const;

  std::optional<std::uint32_t> IndexOf(net::TIPv4 address) const;
  // Waits under `lock` until done(slot) holds; false when cancelled or stopped first.
  template <typename TDone>
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::uint32_t index,
               const os::TCancelCounter* cancel, TDone done);

  os::TSweepSockets FSockets;
  TSweepSettings FSettings;
  const os::TCancelCounter* FCancel;
  std::vector<net::TIPv4> FAddresses;
  std::unordered_map<std::uint32_t, std::uint32_t> FIndex; // address value -> first index

  mutable std::mutex FLock; // guards everything below
  std::vector<TSlot> FSlots;
  std::size_t FCursor = 0; // next address that was not looked at
  std::deque<std::uint32_t> FArpNext, FEchoNext, FNodeNext;
  std::deque<TTimer> FArpTimers, FEchoTimers, FNodeTimers;
  std::size_t FInFlight = 0; // addresses asked without ARP whose probes have not ended
  std::uint16_t FSequence = 0;
  std::uint32_t FIdSeed = 0;
  bool FStop = false;
  std::condition_variable FSenderWake;
  static constexpr std::size_t kStripes = 64;
  std::array<std::condition_variable, kStripes> FAnswered;

  std::vector<std::thread> FThreads;
};

} // namespace ostrel::scan
