#pragma once

#include "core/model/DateTime.h"
#include "core/os/EventLogReader.h"
#include "core/os/Wmi.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::explorer {

// Raised for a text that cannot be put into a WQL statement (a control character).
class EWqlText : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// A WQL string literal of the text: in single quotes, with quotes and backslashes escaped, so
// the text stays one value whatever it holds. Raises EWqlText for a control character.
[[nodiscard]] std::string WqlQuote(std::string_view text);

// A WQL LIKE pattern literal matching every text that ends with `suffix` (LIKE's special
// characters in it match only themselves). Raises EWqlText as WqlQuote.
[[nodiscard]] std::string WqlEndsWithPattern(std::string_view suffix);

// True when the source passes a filter of comma-separated source names: `source` + ","
// occurs, ignoring case, in `filter` + ",". An empty filter passes every source.
[[nodiscard]] bool SourcePassesFilter(std::string_view filter, std::string_view source);

// The instant of a CIM date-time (yyyymmddHHMMSS.mmmmmm+UUU, UUU the offset from UTC in
// minutes); empty when the text has another form or a year outside 1700 to 2200.
[[nodiscard]] std::optional<std::chrono::system_clock::time_point>
CimDateTimeToTimePoint(std::string_view text);

// The values of an array property as the WMI wrapper writes them: strings joined by "|" (each
// whole), integers by ";". "NULL" and the empty text are no values.
[[nodiscard]] std::vector<std::string> WmiArrayValues(std::string_view value);

// The properties of Win32_NTLogEvent that a record is made of.
inline constexpr std::string_view kLogEventProperties =
    "Category,ComputerName,Data,EventCode,EventType,InsertionStrings,RecordNumber,SourceName,"
    "TimeGenerated,User";

// One Win32_NTLogEvent object as a log record: its EventType (1 error, 2 warning, 4 audit
// success, 5 audit failure, anything else information), its time (local when `toLocal`, else
// UTC), the low 16 bits of EventCode, User "DOMAIN\name" split, insertion strings joined with CR
// and trimmed, and the data bytes in hexadecimal and as characters. Cursor is the record
// number.
[[nodiscard]] os::TLogRecord LogRecordFromWmi(const os::TInstanceProperties& object, bool toLocal);

// The data bytes "0A,FF" and as characters (a byte below 32 or a comma is ".").
[[nodiscard]] std::string BinaryDataText(const std::vector<unsigned char>& bytes);
[[nodiscard]] std::string CharDataText(const std::vector<unsigned char>& bytes);

} // namespace ostrel::explorer
