#pragma once

#include "core/model/DateTime.h"
#include "core/os/EventLogReader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::explorer {

// One entry of the systemd journal as the reader took it: the fields Ostrel uses, by name.
struct TJournalEntry {
  std::map<std::string, std::string, std::less<>> Fields;
  std::uint64_t RealtimeMicroseconds = 0; // since 1970-01-01 UTC
  std::string Cursor;

  // The field's value; empty when the entry lacks it.
  [[nodiscard]] std::string_view Field(std::string_view name) const;
};

// The fields a reader needs to take from each entry for JournalLogRecord and the journal rules.
[[nodiscard]] const std::vector<std::string>& JournalFieldNames();

// The event logs this machine's journal is shown as: "System" (every entry), "Kernel" (the
// kernel's messages) and "Authentication" (syslog facilities auth and authpriv).
[[nodiscard]] os::TLogContainers JournalContainers();
// The journal matches ("FIELD=value") that select a container's entries; matches of one field
// are alternatives. Empty for "System"; nullopt for a name that is no container (ignoring case).
[[nodiscard]] std::optional<std::vector<std::string>>
JournalContainerMatches(std::string_view name);

// The entry's source: SYSLOG_IDENTIFIER, else _SYSTEMD_UNIT, else _COMM, else "kernel" for the
// kernel's own messages.
[[nodiscard]] std::string JournalSource(const TJournalEntry& entry);

// The event number shown for an entry: the low 16 bits of its MESSAGE_ID (the catalogue
// identifier systemd and others give a kind of message), 0 without a valid one. The journal has
// no other per-message number; the priority already gives the event type.
[[nodiscard]] std::uint32_t JournalEventID(const TJournalEntry& entry);

// PRIORITY 0-3 error, 4 warning, anything else information; an authentication entry (facility 4
// or 10) that plainly reports an accepted or failed logon is an audit success or failure.
[[nodiscard]] os::TEventType JournalEventType(const TJournalEntry& entry);

// The entry's time: local when toLocal, else UTC.
[[nodiscard]] model::TDateTime JournalTime(std::uint64_t realtimeMicroseconds, bool toLocal);

// Name of the account with a user id; empty when there is none.
using TUserNameLookup = std::function<std::string(std::uint32_t uid)>;

// An entry as an event-log record: Source as JournalSource, EventID as JournalEventID, Category
// the boot identifier (_BOOT_ID) so that the entries of one boot group together, Username the
// account of _UID (its number when lookupName is false or finds no account; empty without
// _UID), Computer _HOSTNAME, Description MESSAGE trimmed, Cursor the journal cursor.
[[nodiscard]] os::TLogRecord JournalLogRecord(const TJournalEntry& entry,
                                              const os::TLogQuery& query,
                                              const TUserNameLookup& lookupName);

// The event-log source filter: true when the filter is empty or, ignoring case, source + ","
// occurs in filter + "," (so "Power" passes a filter naming "Kernel-Power").
[[nodiscard]] bool PassesSourceFilter(std::string_view source, std::string_view filter);

} // namespace ostrel::explorer
