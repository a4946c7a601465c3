#include "platform/linux/journal/JournalEventLogReader.h"

#include "core/os/StatusCodes.h"
#include "platform/linux/journal/UserDatabase.h"

namespace ostrel::platform::linux_os {

namespace {

using ostrel::os::kFileNotFound;
using ostrel::os::kLogCorrupted;
using ostrel::os::kNotSupported;

} // namespace

TJournalEventLogReader::TJournalEventLogReader(TJournalLocation location)
    : FLocation(std::move(location)) {}

std::uint32_t TJournalEventLogReader::GetContainers(const std::string& host,
                                                    os::TLogContainers& containers) {
  containers.clear();
  if (!host.empty())
    return kNotSupported;
  TJournal journal;
  if (const auto status = journal.Open(FLocation); status != 0)
    return status;
  containers = explorer::JournalContainers();
  return 0;
}

std::uint32_t TJournalEventLogReader::ReadLog(const std::string& host, const os::TLogQuery& query,
                                              const os::TLogRecordSink& sink,
                                              const os::TCancelCounter* cancel) {
  if (!host.empty())
    return kNotSupported;
  const auto matches = explorer::JournalContainerMatches(query.SourceName);
  if (!matches)
    return kFileNotFound;
  TJournal journal;
  if (const auto status = journal.Open(FLocation); status != 0)
    return status;
  if (!journal.SetMatches(*matches))
    return kLogCorrupted;
  const bool reverse = query.ReverseOrder;
  if (!(reverse ? journal.SeekTail() : journal.SeekHead()))
    return kLogCorrupted;

  TUserNames names; // one lookup per user id during this reading
  const explorer::TUserNameLookup lookup = [&names](std::uint32_t uid) {
    return names.NameOf(uid);
  };
  os::TLogRecords batch;
  batch.reserve(kBatchSize);
  while (!os::IsCancelled(cancel) && (reverse ? journal.Previous() : journal.Next())) {
    auto entry = journal.Entry();
    if (!explorer::PassesSourceFilter(explorer::JournalSource(entry), query.SourceFilter))
      continue;
    batch.push_back(explorer::JournalLogRecord(entry, query, lookup));
    if (batch.size() == kBatchSize) {
      if (!sink(std::move(batch)))
        return 0;
      batch.clear();
    }
  }
  if (!batch.empty() && !os::IsCancelled(cancel))
    sink(std::move(batch));
  return 0;
}

} // namespace ostrel::platform::linux_os
