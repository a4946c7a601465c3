#include "platform/linux/journal/Journal.h"
#include "core/os/StatusCodes.h"

#include <systemd/sd-id128.h>
#include <systemd/sd-journal.h>

#include <cerrno>
#include <cstdlib>

namespace ostrel::platform::linux_os {

namespace {

using ostrel::os::kAccessDenied;
using ostrel::os::kFileNotFound;
constexpr std::uint32_t kNotEnoughMemory = 8;
using ostrel::os::kLogCorrupted;

} // namespace

std::uint32_t JournalStatus(int error) {
  switch (-error) {
  case ENOENT:
  case ENOTDIR:
    return kFileNotFound;
  case EACCES:
  case EPERM:
    return kAccessDenied;
  case ENOMEM:
    return kNotEnoughMemory;
  default:
    return kLogCorrupted;
  }
}

std::string RunningBootId() {
  sd_id128_t id{};
  if (sd_id128_get_boot(&id) < 0)
    return {};
  char text[SD_ID128_STRING_MAX];
  return sd_id128_to_string(id, text);
}

TJournal::~TJournal() {
  if (FJournal != nullptr)
    sd_journal_close(FJournal);
}

std::uint32_t TJournal::Open(const TJournalLocation& location) {
  const int result = location.Directory.empty()
                         ? sd_journal_open(&FJournal, SD_JOURNAL_LOCAL_ONLY)
                         : sd_journal_open_directory(&FJournal, location.Directory.c_str(), 0);
  if (result < 0) {
    FJournal = nullptr;
    return JournalStatus(result);
  }
  return 0;
}

bool TJournal::SetMatches(const std::vector<std::string>& matches) {
  sd_journal_flush_matches(FJournal);
  // Matches of different fields would have to hold together; a disjunction after each one makes
  // every match an alternative.
  for (const auto& match : matches)
    if (sd_journal_add_match(FJournal, match.data(), match.size()) < 0 ||
        sd_journal_add_disjunction(FJournal) < 0)
      return false;
  return true;
}

bool TJournal::SeekHead() {
  return sd_journal_seek_head(FJournal) >= 0;
}
bool TJournal::SeekTail() {
  return sd_journal_seek_tail(FJournal) >= 0;
}
bool TJournal::Next() {
  return sd_journal_next(FJournal) > 0;
}
bool TJournal::Previous() {
  return sd_journal_previous(FJournal) > 0;
}

explorer::TJournalEntry TJournal::Entry() {
  explorer::TJournalEntry entry;
  std::uint64_t realtime = 0;
  if (sd_journal_get_realtime_usec(FJournal, &realtime) >= 0)
    entry.RealtimeMicroseconds = realtime;
  char* cursor = nullptr;
  if (sd_journal_get_cursor(FJournal, &cursor) >= 0 && cursor != nullptr) {
    entry.Cursor = cursor;
    std::free(cursor); // NOLINT(cppcoreguidelines-no-malloc): sd-journal allocates with malloc
  }
  for (const auto& name : explorer::JournalFieldNames()) {
    const void* data = nullptr;
    std::size_t length = 0;
    if (sd_journal_get_data(FJournal, name.c_str(), &data, &length) < 0 || length <= name.size())
      continue;
    // The data is "NAME=value".
    const auto* text = static_cast<const char*>(data);
    entry.Fields.emplace(name, std::string(text + name.size() + 1, length - name.size() - 1));
  }
  return entry;
}

std::vector<std::string> TJournal::UniqueValues(const std::string& field) {
  std::vector<std::string> values;
  if (sd_journal_query_unique(FJournal, field.c_str()) < 0)
    return values;
  const void* data = nullptr;
  std::size_t length = 0;
  sd_journal_restart_unique(FJournal);
  while (sd_journal_enumerate_available_unique(FJournal, &data, &length) > 0) {
    if (length > field.size() + 1)
      values.emplace_back(static_cast<const char*>(data) + field.size() + 1,
                          length - field.size() - 1);
  }
  return values;
}

} // namespace ostrel::platform::linux_os
