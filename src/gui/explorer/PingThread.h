#pragma once

#include "core/net/IPv4.h"
#include "core/os/IcmpEcho.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace ostrel::gui {

// Pings one address about once a second on its own thread and reports each round trip (-1: no
// answer) through `report`, which is called on that thread. Suspended at first and while the
// address is 0.0.0.0. Stop (also the destructor) ends the thread and waits for it: after it
// returns, report is never called again.
class TPingThread {
public:
  using TReport = std::function<void(std::uint64_t generation, std::int32_t roundTripMs)>;

  TPingThread(os::IIcmpEcho& icmp, TReport report);
  ~TPingThread();
  TPingThread(const TPingThread&) = delete;
  TPingThread& operator=(const TPingThread&) = delete;

  // Pings address from now on (0.0.0.0 suspends). Each call starts a new generation, so reports
  // of the former address can be told apart.
  std::uint64_t SetIPv4(net::TIPv4 address);
  void Suspend() { SetIPv4(net::TIPv4{}); }
  [[nodiscard]] net::TIPv4 IPv4() const;
  void Stop();

private:
  void Execute();

  os::IIcmpEcho& FIcmp;
  TReport FReport;
  mutable std::mutex FLock; // guards FIPv4, FGeneration, FStop
  std::condition_variable FWake;
  net::TIPv4 FIPv4;
  std::uint64_t FGeneration = 0;
  bool FStop = false;
  std::atomic<std::int64_t> FCancel{0}; // ends a waiting echo when the thread stops
  std::thread FThread;
};

} // namespace ostrel::gui
