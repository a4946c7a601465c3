#include "gui/explorer/PingThread.h"

#include "core/probes/Ping.h"

#include <chrono>

namespace ostrel::gui {

namespace {

constexpr std::uint8_t kTtl = 128;
constexpr std::uint32_t kTimeoutMs = 1000;
constexpr std::int32_t kIntervalMs = 1000;

} // namespace

TPingThread::TPingThread(os::IIcmpEcho& icmp, TReport report)
    : FIcmp(icmp), FReport(std::move(report)), FThread([this] { Execute(); }) {}

TPingThread::~TPingThread() {
  Stop();
}

std::uint64_t TPingThread::SetIPv4(net::TIPv4 address) {
  std::uint64_t generation = 0;
  {
    const std::scoped_lock lock(FLock);
    FIPv4 = address;
    generation = ++FGeneration;
  }
  FWake.notify_all();
  return generation;
}

net::TIPv4 TPingThread::IPv4() const {
  const std::scoped_lock lock(FLock);
  return FIPv4;
}

void TPingThread::Stop() {
  {
    const std::scoped_lock lock(FLock);
    FStop = true;
  }
  FCancel = 1;
  FWake.notify_all();
  if (FThread.joinable())
    FThread.join();
}

void TPingThread::Execute() {
  std::unique_lock lock(FLock);
  while (!FStop) {
    if (FIPv4.Value == 0) {
      FWake.wait(lock, [this] { return FStop || FIPv4.Value != 0; });
      continue;
    }
    const net::TIPv4 address = FIPv4;
    const std::uint64_t generation = FGeneration;
    lock.unlock();
    const auto started = std::chrono::steady_clock::now();
    const std::int32_t roundTrip = probes::PingHost(address, kTtl, 1, kTimeoutMs, FIcmp, &FCancel);
    const auto spent = std::chrono::steady_clock::now() - started;
    lock.lock();
    if (FStop)
      break;
    if (generation != FGeneration)
      continue; // the address changed while the echo was out
    FReport(generation, roundTrip);
    // One echo a second: a silent host already waited its timeout, an answer waits out the
    // rest, and an echo that failed at once (no ICMP permission) does not spin.
    const auto rest = std::chrono::milliseconds(kIntervalMs) - spent;
    if (rest > std::chrono::milliseconds(0))
      FWake.wait_for(lock, rest, [this, generation] { return FStop || generation != FGeneration; });
  }
}

} // namespace ostrel::gui
