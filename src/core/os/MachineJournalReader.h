#pragma once

#include "core/model/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::os {

// The program's established names of these values.
// NOLINTBEGIN(readability-identifier-naming)
enum class TEventKind {
  ekNone,
  ekStartup,
  ekShutdown,
  ekSleep,
  ekWakeup,
  ekLogin,
  ekLogoff,
  ekLoginFail,
  ekCrash,
  ekUpdate,
  ekLock,
  ekUnlock,
};
// NOLINTEND(readability-identifier-naming)

// One entry of a machine's journal: something that happened to the machine as a whole.
struct TEventRecord {
  std::uint32_t ID = 0; // event number of the record it came from
  TEventKind Kind = TEventKind::ekNone;
  model::TDateTime Timestamp; // local time
  std::string Source;
  std::string Description;
  std::string Details;
  friend bool operator==(const TEventRecord&, const TEventRecord&) = default;
};
using TEventRecords = std::vector<TEventRecord>;

// Distils a machine's journal: when it started, shut down, crashed, slept, woke, was updated and
// who logged on. `host` empty means this machine; `machine` is its computer name. Returns 0 or a
// Windows status code; `records` holds the entries oldest first.
class IMachineJournalReader {
public:
  virtual ~IMachineJournalReader() = default;
  virtual std::uint32_t ReadJournal(const std::string& host, const std::string& machine,
                                    TEventRecords& records) = 0;
};

} // namespace ostrel::os
