#pragma once

#include "core/os/RemoteActions.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ostrel::explorer {

// One method call on logind's manager object (org.freedesktop.login1.Manager).
struct TLogindCall {
  using TArgument = std::variant<std::string, bool, std::uint64_t>;
  std::string Method;
  std::string Signature; // D-Bus signature of the arguments
  std::vector<TArgument> Arguments;
  friend bool operator==(const TLogindCall&, const TLogindCall&) = default;
};

// logind refuses a shutdown that an application's inhibitor blocks, also for root.
inline constexpr std::uint64_t kLogindRootCheckInhibitors = 1;

// The calls that shut this machine down or restart it as asked:
// - a message becomes logind's wall message (SetWallMessage), which it sends to every terminal;
// - without a timeout the machine goes down at once (PowerOffWithFlags, RebootWithFlags); unless
//   forced, applications that inhibit the shutdown (unsaved work) keep it from happening;
// - with a timeout the shutdown is scheduled that many seconds after `nowMicroseconds` (the
//   realtime clock), so logged-in users are warned and it can still be cancelled; logind decides
//   about inhibitors when the time comes.
[[nodiscard]] std::vector<TLogindCall> LogindShutdownCalls(const os::TShutdownRequest& request,
                                                           std::uint64_t nowMicroseconds);

} // namespace ostrel::explorer
