#pragma once

#include "core/os/SystemReaders.h"
#include "core/os/Wmi.h"

namespace ostrel::explorer::windows {

// The sessions people work in on a Windows host, as far as WMI tells them: the interactive logon
// sessions (Win32_LogonSession of logon type 2, 10 or 11) with their account (Win32_LoggedOnUser)
// and the session identifier of their processes (Win32_SessionProcess, Win32_Process). A remote
// desktop logon (type 10) is on "RDP-Tcp", the others on "Console". WMI names neither the client
// computer, its address, build nor display, nor whether a session is connected: those fields
// stay empty or 0 and the state is Active. Logon sessions without processes (left over after a
// logoff) and the system's own desktop accounts (Window Manager, Font Driver Host) are skipped.
class TWmiTerminalSessionReader final : public os::ITerminalSessionReader {
public:
  explicit TWmiTerminalSessionReader(os::IWmiLocator& locator) : FLocator(locator) {}

  std::uint32_t GetTerminalSessions(const std::string& host,
                                    os::TTerminalSessions& sessions) override;

private:
  os::IWmiLocator& FLocator;
};

} // namespace ostrel::explorer::windows
