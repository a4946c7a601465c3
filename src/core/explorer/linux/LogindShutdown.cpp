#include "core/explorer/linux/LogindShutdown.h"

namespace ostrel::explorer {

std::vector<TLogindCall> LogindShutdownCalls(const os::TShutdownRequest& request,
                                             std::uint64_t nowMicroseconds) {
  std::vector<TLogindCall> calls;
  if (!request.Message.empty())
    calls.push_back({"SetWallMessage", "sb", {request.Message, true}});
  if (request.TimeoutSeconds == 0) {
    calls.push_back({request.Restart ? "RebootWithFlags" : "PowerOffWithFlags",
                     "t",
                     {request.Force ? std::uint64_t{0} : kLogindRootCheckInhibitors}});
  } else {
    const auto at = nowMicroseconds + std::uint64_t{request.TimeoutSeconds} * 1'000'000;
    calls.push_back(
        {"ScheduleShutdown", "st", {std::string(request.Restart ? "reboot" : "poweroff"), at}});
  }
  return calls;
}

} // namespace ostrel::explorer
