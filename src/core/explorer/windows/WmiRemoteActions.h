#pragma once

#include "core/os/RemoteActions.h"
#include "core/os/Wmi.h"

#include <cstdint>
#include <string>

namespace ostrel::explorer::windows {

// Starts programs on and shuts down Windows hosts through WMI: Win32_Process.Create with a
// Win32_ProcessStartup instance (default window, interactive desktop), and Win32_OperatingSystem's
// Win32Shutdown, or Win32ShutdownTracker when a message or a time-out is to be shown. A method
// that answers with an error raises os::EWmiError naming it.
class TWmiRemoteActions final : public os::IRemoteActions {
public:
  explicit TWmiRemoteActions(os::IWmiLocator& locator) : FLocator(locator) {}

  std::uint32_t Execute(const std::string& host, const std::string& user,
                        const std::string& password, const std::string& commandLine) override;
  void Shutdown(const std::string& host, const std::string& user, const std::string& password,
                const os::TShutdownRequest& request) override;

private:
  os::IWmiLocator& FLocator;
};

// The meaning of a ReturnValue of Win32_Process.Create ("Access denied" for 2), or
// "Unknown error" for a value WMI does not document.
[[nodiscard]] std::string ProcessCreateResultText(std::uint64_t returnValue);

// The Flags argument of Win32Shutdown: 1 shut down or 2 restart, plus 4 to force.
[[nodiscard]] std::int32_t ShutdownFlags(const os::TShutdownRequest& request);

} // namespace ostrel::explorer::windows
