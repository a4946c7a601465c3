#include "core/discovery/NetworkChangeNotifier.h"

namespace ostrel::discovery {

TNetworkChangeNotifier::TNetworkChangeNotifier(os::INetworkChangeWatcher& watcher,
                                               std::function<void()> onChange)
    : FWatcher(watcher), FOnChange(std::move(onChange)) {
  FThread = std::thread([this] { Execute(); });
}

TNetworkChangeNotifier::~TNetworkChangeNotifier() {
  FTerminated = true;
  FThread.join();
}

void TNetworkChangeNotifier::Execute() {
  while (!FTerminated) {
    if (!FWatcher.WaitForChange(kSlice))
      continue;
    const auto settleEnd = std::chrono::steady_clock::now() + kSlice;
    while (!FTerminated && std::chrono::steady_clock::now() < settleEnd &&
           FWatcher.WaitForChange(kSettle)) {
    }
    if (!FTerminated && FOnChange)
      FOnChange();
  }
}

} // namespace ostrel::discovery
