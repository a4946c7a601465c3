#include "platform/linux/LocalMachineBackends.h"

#include "platform/linux/LinuxBroadcastSender.h"
#include "platform/linux/journal/JournalEventLogReader.h"
#include "platform/linux/journal/LinuxMachineJournal.h"
#include "platform/linux/local/LocalShutdown.h"
#include "platform/linux/perf/LinuxPerfCounters.h"

namespace ostrel::platform::linux_os {

std::unique_ptr<os::IEventLogReader> MakeLocalEventLogReader() {
  return std::make_unique<TJournalEventLogReader>();
}

std::unique_ptr<os::IMachineJournalReader> MakeLocalMachineJournal() {
  return std::make_unique<TLinuxMachineJournal>();
}

std::unique_ptr<os::IPerfCounters> MakeLocalPerfCounters() {
  return std::make_unique<TLinuxPerfCounters>();
}

std::unique_ptr<os::IRemoteActions> MakeLocalActions() {
  return std::make_unique<TLocalActions>();
}

std::unique_ptr<os::IBroadcastSender> MakeBroadcastSender() {
  return std::make_unique<TLinuxBroadcastSender>();
}

} // namespace ostrel::platform::linux_os
