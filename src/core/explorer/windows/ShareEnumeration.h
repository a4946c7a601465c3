#pragma once

#include "core/os/NetApi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::explorer {

// The server name the network-management calls take for a host text: "\\" and at most its
// first 255 characters; "\\." (this machine) for an empty host.
[[nodiscard]] std::string NetServerName(const std::string& host);

// A bound on the rounds of one enumeration, against a server that never says it is done.
inline constexpr std::size_t kMaxEnumerationRounds = 10000;

// Runs an enumeration to its end: `round(entries, resumeHandle)` is one call. Each round's
// entries are appended in order. A failing round ends it with its status, keeping what earlier
// rounds read. The next round starts from the resume handle the server gave back. A "more data"
// round that brings no entries ends it with that status, so a stuck server cannot loop it.
template <typename T, typename TRound>
std::uint32_t EnumerateAll(std::vector<T>& all, TRound round) {
  std::uint32_t resume = 0;
  for (std::size_t rounds = 0; rounds < kMaxEnumerationRounds; ++rounds) {
    std::vector<T> batch;
    const std::uint32_t status = round(batch, resume);
    if (status != os::kNetSuccess && status != os::kNetMoreData)
      return status;
    all.insert(all.end(), batch.begin(), batch.end());
    if (status == os::kNetSuccess || batch.empty())
      return status;
  }
  return os::kNetMoreData;
}

} // namespace ostrel::explorer
