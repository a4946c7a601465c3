#pragma once

#include "core/os/Cancel.h"
#include "core/os/SynSweepSocket.h"
#include "core/os/TcpConnector.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ostrel::scan {

// The TCP SYN sweep: one raw socket sends a SYN for every (host, port) that ProbePorts is asked
// about, by every caller at once (the range scan's tasks, the explorer's port scanner), paced to
// the sweep rate and taking the hosts in turn, and reads the answers of all of them: SYN-ACK is
// open, RST is closed, and a port that stays silent through kSynAttempts attempts (each waiting
// probes::SynAttemptWait of the host's round trip) is filtered, which reads as not open. A port
// is open exactly when a connect would have been established. The round trip comes from the
// caller (ARP, echo) or from the host's first answering port.
//
// The socket is opened, and the threads started, by the first ProbePorts; when it cannot be
// opened (no CAP_NET_RAW), ProbePorts is that of the connector it is given, with its learned
// waits, and so are Connect and ConnectAll always. Thread-safe; no call may be running when it
// is destroyed.
class TPortSweep final : public os::ITcpConnector {
public:
  using TOpener = std::function<std::unique_ptr<os::ISynSweepSocket>()>;
  TPortSweep(TOpener opener, std::unique_ptr<os::ITcpConnector> connects,
             std::uint32_t ratePerSecond = 5000);
  ~TPortSweep() override;
  TPortSweep(const TPortSweep&) = delete;
  TPortSweep& operator=(const TPortSweep&) = delete;

  // SYNs a second, of all callers together; at least 1.
  void SetRate(std::uint32_t ratePerSecond);
  // The connector that ProbePorts falls back to (a scan without sweeps probes with it).
  [[nodiscard]] os::ITcpConnector& Connects() { return *FConnects; }

  bool Connect(net::TIPv4 address, std::uint16_t port, int timeoutSeconds) override;
  std::vector<bool> ConnectAll(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                               int timeoutSeconds,
                               const std::atomic<std::int64_t>* cancel) override;
  std::vector<bool> ProbePorts(net::TIPv4 address, const std::vector<std::uint16_t>& ports,
                               const os::TPortProbe& probe,
                               const std::atomic<std::int64_t>* cancel) override;

private:
  using TClock = std::chrono::steady_clock;
  enum class TPortState : std::uint8_t { Waiting, Open, NotOpen };
  struct TJob {
    net::TIPv4 Address;
    std::vector<std::uint16_t> Ports;
    std::vector<TPortState> State;
    std::vector<std::uint8_t> Sent;         // attempts sent per port
    std::vector<TClock::time_point> SentAt; // of the latest attempt
    std::size_t Next = 0;                   // the next port whose first SYN is due
    std::size_t Left = 0;                   // ports not decided
    std::int64_t RoundTripMs = -1;
    std::chrono::milliseconds Ceiling{0};
    std::chrono::milliseconds AttemptWait{0};
    bool Ended = false; // cancelled or stopped: nothing more is sent or taken
    std::condition_variable Done;
  };
  struct TPortRef {
    std::shared_ptr<TJob> Job;
    std::uint32_t Index = 0;
  };
  struct TTimer {
    TClock::time_point Due;
    std::shared_ptr<TJob> Job;
    std::uint32_t Index = 0;
    std::uint8_t Attempt = 0;
    bool operator>(const TTimer& other) const { return Due > other.Due; }
  };

  void SendLoop();
  void ReadLoop();
  // Under FLock.
  bool SendOne(TClock::time_point now);
  void ExpireTimers(TClock::time_point now);
  void Decide(TJob& job, std::uint32_t index, TPortState state);
  void Forget(const TJob& job, std::uint32_t index);
  [[nodiscard]] std::uint32_t SequenceOf(net::TIPv4 address, std::uint16_t port) const;
  [[nodiscard]] static std::uint64_t KeyOf(net::TIPv4 address, std::uint16_t port);

  // Under FLock: true once the socket is open and the threads run.
  bool Started();

  TOpener FOpener;
  std::unique_ptr<os::ITcpConnector> FConnects;
  std::uint32_t FSecret = 0;

  std::mutex FLock; // guards everything below
  std::unique_ptr<os::ISynSweepSocket> FSocket;
  bool FOpenTried = false;
  std::uint32_t FRate = 5000;
  std::deque<std::shared_ptr<TJob>> FJobs; // jobs with first SYNs still to send, taken in turn
  std::deque<TPortRef> FRetries;           // retransmissions go before first SYNs
  std::priority_queue<TTimer, std::vector<TTimer>, std::greater<>> FTimers;
  std::unordered_multimap<std::uint64_t, TPortRef> FWaiting; // sent, not decided
  bool FStop = false;
  std::condition_variable FSenderWake;

  std::thread FSender;
  std::thread FReader;
};

} // namespace ostrel::scan
