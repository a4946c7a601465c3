#pragma once

#include "core/os/EventLogReader.h"
#include "core/os/Wmi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ostrel::explorer {

// Records handed to the sink at a time, and the width of one query's record-number window.
inline constexpr std::size_t kEventLogBatch = 500;

// The event logs of a Windows host through WMI: the logs are the Win32_NTEventlogFile objects,
// the records the Win32_NTLogEvent objects of one log.
//
// A log is read in two steps so that memory stays bounded and the order is exact whatever order
// the host sends: first the record numbers of the log's matching records are collected (four
// bytes each), sorted by RecordNumber (descending for ReverseOrder); then they are fetched in
// windows of at most `batch` record numbers ("RecordNumber >= a and RecordNumber <= b"), each
// window sorted and handed to the sink. The source filter narrows the query on the host (by
// the tails of its names) and is then applied exactly as the reader's rule says. The host names
// each record's account itself ("DOMAIN\name", nothing when it has none), so LookupSID changes
// nothing here.
//
// Status codes: 5 when the host refuses the credentials, 1722 when WMI cannot be reached or
// fails, 87 for a log name or filter a query cannot hold, 1223 when cancelled.
class TWmiEventLogReader final : public os::IEventLogReader {
public:
  explicit TWmiEventLogReader(os::IWmiLocator& locator, std::size_t batch = kEventLogBatch)
      : FLocator(locator), FBatch(batch == 0 ? 1 : batch) {}

  // On failure the containers are Application, Security and System (no file names).
  std::uint32_t GetContainers(const std::string& host, os::TLogContainers& containers) override;
  std::uint32_t ReadLog(const std::string& host, const os::TLogQuery& query,
                        const os::TLogRecordSink& sink, const os::TCancelCounter* cancel) override;

private:
  os::IWmiLocator& FLocator;
  std::size_t FBatch;
};

// The event-log reader of Windows hosts over `locator`, which must outlive it.
[[nodiscard]] inline std::unique_ptr<os::IEventLogReader>
MakeWmiEventLogReader(os::IWmiLocator& locator) {
  return std::make_unique<TWmiEventLogReader>(locator);
}

} // namespace ostrel::explorer
