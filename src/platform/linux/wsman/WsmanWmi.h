#pragma once

#include "core/os/HostCredentials.h"
#include "core/os/RemoteRegistry.h"
#include "core/os/Wmi.h"
#include "platform/linux/wsman/WsmanClient.h"

#include <memory>
#include <string>

namespace ostrel::platform::linux_os {

// The resource URI of a WMI namespace ("root\CIMV2") and class, or "*" for queries. Raises
// os::EWmiError for a namespace or class name with characters WMI does not allow.
[[nodiscard]] std::string WmiResourceUri(const std::string& nameSpace, const std::string& name);

// WMI of Windows hosts over WS-Management. A connection is checked with Identify; a user name
// may hold the domain ("DOMAIN\user"). Without a user the host's first stored credentials are
// used, else none (which WinRM refuses, so the connection fails). The local machine has no WMI.
[[nodiscard]] std::unique_ptr<os::IWmiLocator> MakeWmiLocator(const TWsmanSettings& settings,
                                                              os::THostCredentials& credentials);

// The registry of Windows hosts through WMI's StdRegProv, and account names through Win32_SID,
// with the host's first stored credentials.
[[nodiscard]] std::unique_ptr<os::IRemoteRegistry>
MakeRemoteRegistry(const TWsmanSettings& settings, os::THostCredentials& credentials);

} // namespace ostrel::platform::linux_os
