#pragma once

#include "core/os/RemoteActions.h"

#include <string>

namespace ostrel::platform::linux_os {

// Actions on this machine (host ""): shutdown and restart through logind over D-Bus, as
// explorer::LogindShutdownCalls builds them; logind (and polkit) decide whether the caller may.
// Running a command is not offered here: on this machine a terminal does that. Another host, a
// refused request or an unreachable bus raise EOstrelError with the reason. The credentials are
// not used: logind judges the user running Ostrel.
class TLocalActions final : public os::IRemoteActions {
public:
  // `busAddress` empty: the system bus; otherwise a D-Bus address (for a private test bus).
  explicit TLocalActions(std::string busAddress = {});

  std::uint32_t Execute(const std::string& host, const std::string& user,
                        const std::string& password, const std::string& commandLine) override;
  void Shutdown(const std::string& host, const std::string& user, const std::string& password,
                const os::TShutdownRequest& request) override;

private:
  std::string FBusAddress;
};

} // namespace ostrel::platform::linux_os
