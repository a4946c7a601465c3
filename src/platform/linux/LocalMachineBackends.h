#pragma once

#include "core/os/EventLogReader.h"
#include "core/os/MachineJournalReader.h"
#include "core/os/PerfCounters.h"
#include "core/os/RemoteActions.h"

#include <memory>

namespace ostrel::platform::linux_os {

// This machine's side of the explorer's event logs, journal, counters and actions (each serves
// the empty host only; the host routers send other hosts elsewhere), and the broadcast sender.
// Each reads the system's own sources: the systemd journal, dpkg's log, /proc and /sys, logind.
[[nodiscard]] std::unique_ptr<os::IEventLogReader> MakeLocalEventLogReader();
[[nodiscard]] std::unique_ptr<os::IMachineJournalReader> MakeLocalMachineJournal();
[[nodiscard]] std::unique_ptr<os::IPerfCounters> MakeLocalPerfCounters();
[[nodiscard]] std::unique_ptr<os::IRemoteActions> MakeLocalActions();
[[nodiscard]] std::unique_ptr<os::IBroadcastSender> MakeBroadcastSender();

} // namespace ostrel::platform::linux_os
