#pragma once

#include "core/os/EventLogReader.h"
#include "platform/linux/journal/Journal.h"

namespace ostrel::platform::linux_os {

// This machine's event logs from the systemd journal: the containers "System", "Kernel" and
// "Authentication" (explorer::JournalContainers), each entry a record as
// explorer::JournalLogRecord maps it. Serves only this machine (an empty host); another host
// gets 50 (not supported). A journal that cannot be opened gives its status (2, 5, 1500 ...).
class TJournalEventLogReader final : public os::IEventLogReader {
public:
  explicit TJournalEventLogReader(TJournalLocation location = {});

  std::uint32_t GetContainers(const std::string& host, os::TLogContainers& containers) override;
  std::uint32_t ReadLog(const std::string& host, const os::TLogQuery& query,
                        const os::TLogRecordSink& sink, const os::TCancelCounter* cancel) override;

  // Records handed to the sink at once.
  static constexpr std::size_t kBatchSize = 256;

private:
  TJournalLocation FLocation;
};

} // namespace ostrel::platform::linux_os
