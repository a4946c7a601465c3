#pragma once

#include "core/os/Cancel.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace ostrel::discovery {

// Bounds of one paged directory search as a whole. Each page is bounded by its own time-out,
// but a server can answer page after page for ever: the search then stops at the first of
// these and keeps what it read.
struct TDirectoryLimits {
  std::size_t MaxEntries = 200000;
  std::size_t MaxBytes = std::size_t{512} << 20; // of the entries' names and values
  std::chrono::milliseconds MaxTime{std::chrono::minutes(10)};
};

// Decides after each page whether to ask for the next one.
class TDirectoryPaging {
public:
  explicit TDirectoryPaging(TDirectoryLimits limits = {},
                            const os::TCancelCounter* cancel = nullptr);

  // After a page: the entries and bytes it brought and the server's cookie for the next page
  // (empty: the search is complete). True when the next page is to be asked for.
  bool Next(std::size_t entries, std::size_t bytes, const std::string& cookie);

  // Why the search stopped before its end, in words ("the directory search stopped at 200000
  // entries ..."); empty when it was read to the end or has not stopped.
  [[nodiscard]] const std::string& Stopped() const { return FStopped; }

private:
  TDirectoryLimits FLimits;
  const os::TCancelCounter* FCancel;
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::size_t FEntries = 0;
  std::size_t FBytes = 0;
  std::string FStopped;
};

} // namespace ostrel::discovery
