#pragma once

#include "core/explorer/linux/JournalEntry.h"
#include "core/model/DateTime.h"
#include "core/os/MachineJournalReader.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel::explorer {

// The sentences of the machine journal.
inline constexpr std::string_view kJournalStartup = "The operating system started";
inline constexpr std::string_view kJournalShutdown = "The operating system was shut down";
inline constexpr std::string_view kJournalCrash = "Unexpected shutdown";
inline constexpr std::string_view kJournalSleep = "The system entered sleep";
inline constexpr std::string_view kJournalWakeup = "The system has resumed from sleep";
inline constexpr std::string_view kJournalUpdate = "The operating system was succesfully updated";

// One boot as the journal keeps it: its first and last entries, and whether it ended with the
// messages of an orderly shutdown.
struct TBootSpan {
  std::string BootId;
  TJournalEntry First;
  TJournalEntry Last;
  bool CleanShutdown = false;
};

// How many of a boot's last entries are searched for a shutdown marker.
inline constexpr int kShutdownLookBack = 200;

// True when a process of root wrote the entry, as the journal itself records it (_UID, which no
// sender can choose). SYSLOG_IDENTIFIER and SYSLOG_FACILITY are the sender's own words: any
// local user can write "sshd: Accepted ..." with logger.
[[nodiscard]] bool IsSystemEntry(const TJournalEntry& entry);

// An entry that only an orderly shutdown writes: systemd-shutdown's own messages, "Reached target"
// of the shutdown, power-off, reboot or halt targets, and journald's "Journal stopped"; only
// entries of the system count (IsSystemEntry).
[[nodiscard]] bool IsShutdownMarker(const TJournalEntry& entry);

// A boot's entries: the start at its first entry; at its last entry a shutdown when it ended
// cleanly, an unexpected shutdown when it did not and is not the running boot.
[[nodiscard]] os::TEventRecords BootEvents(const TBootSpan& boot, bool running);

// The text a journal sentence shows for an account: its full name, or its name when the full
// name is empty or the account is not known here.
using TUserTextLookup = std::function<std::string(const std::string& name)>;

// Turns the entries of logind, sshd, PAM and systemd-sleep into logins, logoffs, failed logins,
// sleeps and wake-ups; only entries of the system count (IsSystemEntry). Feed the entries oldest
// first: a logoff is taken only for a session whose login was taken, a wake-up only right after a
// sleep.
class TJournalRules {
public:
  explicit TJournalRules(TUserTextLookup userText);
  [[nodiscard]] std::optional<os::TEventRecord> Take(const TJournalEntry& entry);

  // The matches (alternatives) that select every entry Take may use.
  [[nodiscard]] static std::vector<std::string> Matches();

private:
  std::optional<os::TEventRecord> TakeLogind(const TJournalEntry& entry, std::string_view message);
  std::optional<os::TEventRecord> TakeSshd(const TJournalEntry& entry, std::string_view message);
  std::optional<os::TEventRecord> TakePam(const TJournalEntry& entry, std::string_view message);
  std::optional<os::TEventRecord> TakeSleep(const TJournalEntry& entry, std::string_view message);
  [[nodiscard]] std::string UserText(const std::string& name) const;

  TUserTextLookup FUserText;
  std::map<std::string, std::string> FSessions; // boot + session id -> user, of logins taken
  // user -> "address:port" of sshd's last accepted logon, for the session logind opens next.
  std::map<std::string, std::pair<std::string, std::string>> FSshLogons;
  bool FLastWasSleep = false;
};

// Updates from dpkg's log text ("YYYY-MM-DD HH:MM:SS status installed PACKAGE VERSION", local
// time): one entry per package version the first time it is installed. `seen` carries the
// versions already taken across files fed oldest first.
[[nodiscard]] os::TEventRecords DpkgUpdates(std::string_view logText, std::set<std::string>& seen);

// Index of the first entry of this kind at the same millisecond, or -1.
[[nodiscard]] int FindJournalEntry(const os::TEventRecords& records, os::TEventKind kind,
                                   model::TDateTime timestamp);

// Appends a logon-kind entry unless one of the same kind at the same millisecond is there.
void AddJournalEntry(os::TEventRecords& records, os::TEventRecord record);

// Drops entries dated after today and sorts the rest oldest first (stable).
void FinishJournal(os::TEventRecords& records, model::TDateTime now);

} // namespace ostrel::explorer
