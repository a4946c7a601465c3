#pragma once

#include "core/os/MachineJournalReader.h"
#include "platform/linux/journal/Journal.h"

#include <string>

namespace ostrel::platform::linux_os {

// This machine's journal distilled from the systemd journal and dpkg's log:
// - each boot of the journal's boot list starts the system at its first entry and, at its last
//   entry, shuts it down when an orderly shutdown's messages are among its last entries, or ends
//   in an unexpected shutdown when they are not and the boot is not the running one;
// - logins, logoffs, failed logins, sleeps and wake-ups by explorer::TJournalRules;
// - one update per package version dpkg installed (dpkg.log, its rotated and gzipped copies).
// Serves only this machine (an empty host; another gets 50); `machine` is not needed, as the
// accounts are this machine's own. The result is the journal's opening status; missing dpkg
// logs only mean no updates.
class TLinuxMachineJournal final : public os::IMachineJournalReader {
public:
  explicit TLinuxMachineJournal(TJournalLocation location = {},
                                std::string dpkgLogDirectory = "/var/log");

  std::uint32_t ReadJournal(const std::string& host, const std::string& machine,
                            os::TEventRecords& records) override;

private:
  TJournalLocation FLocation;
  std::string FDpkgLogDirectory;
};

} // namespace ostrel::platform::linux_os
