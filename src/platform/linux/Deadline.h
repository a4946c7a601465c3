#pragma once

#include <chrono>
#include <limits>

namespace ostrel::platform::linux_os {

// A point on the monotonic clock that waits count down to.
class TDeadline {
public:
  explicit TDeadline(std::chrono::milliseconds span)
      : FEnd(std::chrono::steady_clock::now() + span) {}

  // Milliseconds left for poll(): 0 only once the deadline has passed, so no wait ends early
  // and spins on a remainder under a millisecond.
  [[nodiscard]] int RemainingMs() const {
    const auto now = std::chrono::steady_clock::now();
    if (now >= FEnd)
      return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(FEnd - now).count();
    // poll() takes an int and waits for ever on a negative one: a long wait is cut to the
    // largest int, never wrapped.
    if (left > std::numeric_limits<int>::max())
      return std::numeric_limits<int>::max();
    return left > 0 ? static_cast<int>(left) : 1;
  }
  // As RemainingMs, but at most `slice` (so that a waiter looks at its cancel counter).
  [[nodiscard]] int RemainingMs(std::chrono::milliseconds slice) const {
    const int left = RemainingMs();
    return left < slice.count() ? left : static_cast<int>(slice.count());
  }
  [[nodiscard]] bool Passed() const { return std::chrono::steady_clock::now() >= FEnd; }
  [[nodiscard]] std::chrono::steady_clock::time_point End() const { return FEnd; }

private:
  std::chrono::steady_clock::time_point FEnd;
};

} // namespace ostrel::platform::linux_os
