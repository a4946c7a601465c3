#include "core/discovery/directory/DirectoryPaging.h"

#include <fmt/format.h>

namespace ostrel::discovery {

TDirectoryPaging::TDirectoryPaging(TDirectoryLimits limits, const os::TCancelCounter* cancel)
    : FLimits(limits), FCancel(cancel) {}

bool TDirectoryPaging::Next(std::size_t entries, std::size_t bytes, const std::string& cookie) {
  FEntries += entries;
  FBytes += bytes;
  if (cookie.empty() || !FStopped.empty())
    return false;
  const auto stop = [this](std::string reason) {
    FStopped = fmt::format("The directory search stopped after {} entries: {}; the list is "
                           "incomplete",
                           FEntries, reason);
    return false;
  };
  if (os::IsCancelled(FCancel))
    return stop("it was cancelled");
  if (FEntries >= FLimits.MaxEntries)
    return stop(fmt::format("the limit is {} entries", FLimits.MaxEntries));
  if (FBytes >= FLimits.MaxBytes)
    return stop(fmt::format("the limit is {} MB", FLimits.MaxBytes >> 20));
  if (std::chrono::steady_clock::now() - FStart >= FLimits.MaxTime)
    return stop(
        fmt::format("it ran for {} minutes",
                    std::chrono::duration_cast<std::chrono::minutes>(FLimits.MaxTime).count()));
  return true;
}

} // namespace ostrel::discovery
