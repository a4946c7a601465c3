#pragma once

#include "core/os/SystemReaders.h"
#include "core/os/Wmi.h"

namespace ostrel::explorer::windows {

// The services of a Windows host from WMI's Win32_Service, started and stopped through its
// StartService and StopService methods. The host's stored credentials are used.
class TWmiServiceReader final : public os::IServiceReader {
public:
  explicit TWmiServiceReader(os::IWmiLocator& locator) : FLocator(locator) {}

  std::uint32_t GetServices(const std::string& host, os::TServices& services) override;
  // 0, or the Windows status closest to the method's answer (e.g. 5 for "access denied", 1056
  // for "already running", 1060 for a service the host does not have).
  std::uint32_t ControlService(const std::string& host, const std::string& name,
                               os::TServiceControl control) override;

private:
  os::IWmiLocator& FLocator;
};

// The record of one Win32_Service object: start mode and state as the service manager names
// them ("Auto" -> "Automatic", "Start Pending" -> 2), the type from WMI's type text, the path
// without double quotes.
[[nodiscard]] os::TServiceRecord ServiceFromWmi(const os::TInstanceProperties& object);

// The Windows status for a ReturnValue of Win32_Service's control methods (0 stays 0).
[[nodiscard]] std::uint32_t ServiceControlStatus(std::uint64_t returnValue);

} // namespace ostrel::explorer::windows
