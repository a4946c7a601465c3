#pragma once

#include "core/os/RemoteActions.h"
#include "core/os/RemoteRegistry.h"
#include "core/os/SystemReaders.h"
#include "core/os/Wmi.h"

#include <memory>

namespace ostrel::explorer::windows {

// The explorer's readers and actions for Windows hosts, over the deep scan's WMI and registry
// backends, which must outlive them. Each serves a named host; this machine has its own.
[[nodiscard]] std::unique_ptr<os::IServiceReader> MakeWmiServiceReader(os::IWmiLocator& wmi);
[[nodiscard]] std::unique_ptr<os::IProcessReader> MakeWmiProcessReader(os::IWmiLocator& wmi);
[[nodiscard]] std::unique_ptr<os::ISoftwareReader>
MakeRegistrySoftwareReader(os::IRemoteRegistry& registry);
[[nodiscard]] std::unique_ptr<os::ITerminalSessionReader>
MakeWmiTerminalSessionReader(os::IWmiLocator& wmi);
[[nodiscard]] std::unique_ptr<os::IRemoteActions> MakeWmiRemoteActions(os::IWmiLocator& wmi);

} // namespace ostrel::explorer::windows
