#pragma once

#include "core/os/SystemReaders.h"

#include <chrono>
#include <string>
#include <string_view>

namespace ostrel::platform::linux_os {

// The session state code of a logind session state: "active" (in the foreground of its seat)
// 0 Active, "online" (logged in, in the background) 1 Connected, "closing" (logged out, processes
// left behind) 4 Disconnected; any other state reads as 1.
[[nodiscard]] std::int32_t StateOfSessionState(std::string_view state);

// The login sessions of this machine from systemd-logind over D-Bus. `ID` is the session id when
// it is a number (logind takes the audit session id, which the processes page shows as well),
// else 0; `WinSta` the seat, or the terminal when the session has no seat; `Username` the user.
// A remote session's host goes to `ClientAddress` when it is an IPv4 or IPv6 address and to
// `ClientName` when it is a name. There is no client build or display on Linux: those stay 0.
class TLogindSessionReader final : public os::ITerminalSessionReader {
public:
  // `busAddress` empty means the system bus. Each call gives up after `timeout` in all.
  explicit TLogindSessionReader(std::string busAddress = {},
                                std::chrono::milliseconds timeout = std::chrono::seconds(10))
      : FBusAddress(std::move(busAddress)), FTimeout(timeout) {}

  // 1722 without a system bus or logind on it, 1460 when it does not answer in time, 50 for a
  // non-empty host.
  std::uint32_t GetTerminalSessions(const std::string& host,
                                    os::TTerminalSessions& sessions) override;

private:
  std::string FBusAddress;
  std::chrono::milliseconds FTimeout;
};

} // namespace ostrel::platform::linux_os
