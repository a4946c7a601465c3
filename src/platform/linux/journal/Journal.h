#pragma once

#include "core/explorer/linux/JournalEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sd_journal;

namespace ostrel::platform::linux_os {

// Where the journal is read from: the system's journal files (Directory empty) or the journal
// files of one directory.
struct TJournalLocation {
  std::string Directory;
  // The boot that is still running (a 32-digit identifier); empty asks the system when the
  // system's journal is read, and means "none" for a directory.
  std::string RunningBoot;
};

// One open systemd journal (sd-journal); not thread-safe: one per reading.
class TJournal {
public:
  TJournal() = default;
  TJournal(const TJournal&) = delete;
  TJournal& operator=(const TJournal&) = delete;
  ~TJournal();

  // 0, or the Windows status that says why the journal cannot be opened.
  [[nodiscard]] std::uint32_t Open(const TJournalLocation& location);
  // Replaces the matches by these alternatives (none selects every entry).
  [[nodiscard]] bool SetMatches(const std::vector<std::string>& matches);
  [[nodiscard]] bool SeekHead();
  [[nodiscard]] bool SeekTail();
  // Moves to the next (or previous) entry; false at the end or on an error.
  [[nodiscard]] bool Next();
  [[nodiscard]] bool Previous();
  // The current entry with the fields of explorer::JournalFieldNames.
  [[nodiscard]] explorer::TJournalEntry Entry();
  // The values a field takes across the journal (with the current matches).
  [[nodiscard]] std::vector<std::string> UniqueValues(const std::string& field);

private:
  sd_journal* FJournal = nullptr;
};

// The Windows status for a negative errno of sd-journal.
[[nodiscard]] std::uint32_t JournalStatus(int error);

// The boot identifier of the running system; empty when it cannot be read.
[[nodiscard]] std::string RunningBootId();

} // namespace ostrel::platform::linux_os
