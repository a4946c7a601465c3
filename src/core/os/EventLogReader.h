#pragma once

#include "core/model/DateTime.h"
#include "core/os/Cancel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ostrel::os {

// One event log a machine keeps.
struct TLogContainer {
  std::string Name;     // "System", "Application", ...
  std::string Filename; // as the machine states it; may be empty
  friend bool operator==(const TLogContainer&, const TLogContainer&) = default;
};
using TLogContainers = std::vector<TLogContainer>;

// The program's established names of these values.
// NOLINTBEGIN(readability-identifier-naming)
enum class TEventType { etError, etWarning, etInformation, etAuditSuccess, etAuditFailure };
// NOLINTEND(readability-identifier-naming)

// One event of a log.
struct TLogRecord {
  TEventType EventType = TEventType::etInformation;
  model::TDateTime DateTime; // local time when the query asks for it, else UTC
  std::string Source;
  std::string Category;      // the category number in decimal
  std::uint32_t EventID = 0; // low 16 bits of the identifier
  std::string Username;      // account name, or the SID text; empty without a SID
  std::string Domain;
  std::string Computer;
  std::string Description; // insertion strings joined with CR, trimmed
  std::string BinaryData;  // "0A,FF,..."
  std::string CharData;    // the same bytes as characters, "." for controls and commas
  // Where the record came from, so it can be found again (a record number or a journal cursor).
  std::string Cursor;
  friend bool operator==(const TLogRecord&, const TLogRecord&) = default;
};
using TLogRecords = std::vector<TLogRecord>;

struct TLogQuery {
  std::string SourceName;   // the log to read
  std::string SourceFilter; // comma-separated source names; empty keeps every record
  bool ReverseOrder = true; // newest first
  bool LookupSID = true;    // account names for SIDs
  bool ConvertTimeToLocal = true;
};

// Receives records in batches while a log is read; returns false to stop reading.
using TLogRecordSink = std::function<bool(TLogRecords&& batch)>;

// The event logs of a machine (the systemd journal on this Linux machine). `host` empty means
// this machine. Calls return 0 or a Windows status code and may be called from any thread.
class IEventLogReader {
public:
  virtual ~IEventLogReader() = default;
  virtual std::uint32_t GetContainers(const std::string& host, TLogContainers& containers) = 0;
  // Streams the log's records into `sink` in the query's order, in batches of a bounded size,
  // and stops early when `cancel` turns non-zero or the sink returns false.
  virtual std::uint32_t ReadLog(const std::string& host, const TLogQuery& query,
                                const TLogRecordSink& sink, const TCancelCounter* cancel) = 0;
};

} // namespace ostrel::os
