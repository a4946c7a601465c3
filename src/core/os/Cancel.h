#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace ostrel::os {

// The scan's cancel counter (0 = not cancelled). A probe given one checks it while it waits, at
// least every kCancelCheckInterval, and gives up soon after it turns non-zero; null means the wait
// cannot be cancelled.
using TCancelCounter = std::atomic<std::int64_t>;

inline constexpr std::chrono::milliseconds kCancelCheckInterval{100};

[[nodiscard]] inline bool IsCancelled(const TCancelCounter* cancel) {
  return cancel != nullptr && cancel->load() != 0;
}

} // namespace ostrel::os
