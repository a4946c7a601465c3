#pragma once

#include "core/os/AccountReader.h"
#include "core/os/EventLogReader.h"
#include "core/os/MachineJournalReader.h"
#include "core/os/PerfCounters.h"
#include "core/os/RemoteActions.h"
#include "core/os/ShareReader.h"
#include "core/os/SystemReaders.h"
#include "core/os/TcpConnector.h"
#include "platform/linux/DeepBackends.h"

#include <memory>

namespace ostrel::platform::linux_os {

// The readers of the device explorer, one of each per program run. Each one serves this machine
// (an empty host) from Linux's own sources and a remote host through the deep scan's backends
// (network management, WS-Management, registry, SNMP), so the explorer, the command line and the
// scan share one client of each kind. A reader this build has no backend for stays null and its
// page says so.
struct TExplorerBackends {
  std::unique_ptr<os::IShareReader> Shares;
  std::unique_ptr<os::IServiceReader> Services;
  std::unique_ptr<os::IProcessReader> Processes;
  std::unique_ptr<os::ISoftwareReader> Software;
  std::unique_ptr<os::ITerminalSessionReader> TerminalSessions;
  std::unique_ptr<os::IAccountReader> Accounts;
  std::unique_ptr<os::IEventLogReader> EventLogs;
  std::unique_ptr<os::IMachineJournalReader> Journal;
  std::unique_ptr<os::IPerfCounters> Counters;
  std::unique_ptr<os::IRemoteActions> Actions;
  std::unique_ptr<os::IBroadcastSender> Broadcast;
  std::unique_ptr<os::ITcpConnector> Tcp;
};

// The explorer's readers over `deep`, which must outlive them. The one place that composes them,
// for the command line and the GUI alike.
[[nodiscard]] std::unique_ptr<TExplorerBackends> MakeExplorerBackends(const TDeepBackends& deep);

} // namespace ostrel::platform::linux_os
