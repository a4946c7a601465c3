#pragma once

#include "core/os/NetworkSource.h"

#include <atomic>
#include <functional>
#include <thread>

namespace ostrel::discovery {

// Watches the system for address, link and route changes on its own thread and calls OnChange
// there once per burst of changes (a pulled cable brings several at once). The handler must
// hand its work to the main thread itself. The destructor stops the thread within one slice.
class TNetworkChangeNotifier {
public:
  TNetworkChangeNotifier(os::INetworkChangeWatcher& watcher, std::function<void()> onChange);
  ~TNetworkChangeNotifier();
  TNetworkChangeNotifier(const TNetworkChangeNotifier&) = delete;
  TNetworkChangeNotifier& operator=(const TNetworkChangeNotifier&) = delete;

  [[nodiscard]] std::thread::id ThreadId() const { return FThread.get_id(); }

  static constexpr std::chrono::milliseconds kSlice{500};
  // Changes closer together than this are reported once; bounded by kSlice in total.
  static constexpr std::chrono::milliseconds kSettle{150};

private:
  void Execute();

  os::INetworkChangeWatcher& FWatcher;
  std::function<void()> FOnChange;
  std::atomic<bool> FTerminated{false};
  std::thread FThread;
};

} // namespace ostrel::discovery
