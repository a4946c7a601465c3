#include "platform/linux/journal/LinuxMachineJournal.h"

#include "core/explorer/linux/JournalRules.h"
#include "core/os/StatusCodes.h"
#include "platform/linux/journal/UserDatabase.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace ostrel::platform::linux_os {

namespace {

using ostrel::os::kNotSupported;

std::vector<explorer::TBootSpan> ReadBoots(TJournal& journal) {
  std::vector<explorer::TBootSpan> boots;
  if (!journal.SetMatches({}))
    return boots;
  for (const auto& bootId : journal.UniqueValues("_BOOT_ID")) {
    explorer::TBootSpan boot;
    boot.BootId = bootId;
    if (!journal.SetMatches({"_BOOT_ID=" + bootId}) || !journal.SeekHead() || !journal.Next())
      continue;
    boot.First = journal.Entry();
    if (!journal.SeekTail() || !journal.Previous())
      continue;
    boot.Last = journal.Entry();
    auto entry = boot.Last;
    for (int i = 0; i < explorer::kShutdownLookBack; ++i) {
      if (explorer::IsShutdownMarker(entry)) {
        boot.CleanShutdown = true;
        break;
      }
      if (!journal.Previous())
        break;
      entry = journal.Entry();
    }
    boots.push_back(std::move(boot));
  }
  std::sort(boots.begin(), boots.end(), [](const auto& a, const auto& b) {
    return a.First.RealtimeMicroseconds < b.First.RealtimeMicroseconds;
  });
  return boots;
}

// The whole text of a file, gzip-compressed or plain; empty when it cannot be read.
std::string ReadMaybeCompressed(const std::filesystem::path& path) {
  std::string text;
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr)
    return text;
  char buffer[65536];
  int count = 0;
  while ((count = gzread(file, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(count));
  gzclose(file);
  return text;
}

// dpkg.log.N.gz ... dpkg.log.1, dpkg.log: oldest first.
std::vector<std::filesystem::path> DpkgLogFiles(const std::string& directory) {
  std::vector<std::pair<int, std::filesystem::path>> files;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(directory, error)) {
    const auto name = item.path().filename().string();
    if (name == "dpkg.log") {
      files.emplace_back(0, item.path());
      continue;
    }
    if (!name.starts_with("dpkg.log."))
      continue;
    auto number = name.substr(9);
    if (number.ends_with(".gz"))
      number.resize(number.size() - 3);
    if (number.empty() || number.size() > 4 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    files.emplace_back(std::stoi(number), item.path());
  }
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::filesystem::path> paths;
  for (auto& file : files)
    paths.push_back(std::move(file.second));
  return paths;
}

} // namespace

TLinuxMachineJournal::TLinuxMachineJournal(TJournalLocation location, std::string dpkgLogDirectory)
    : FLocation(std::move(location)), FDpkgLogDirectory(std::move(dpkgLogDirectory)) {}

std::uint32_t TLinuxMachineJournal::ReadJournal(const std::string& host, const std::string& machine,
                                                os::TEventRecords& records) {
  static_cast<void>(machine);
  records.clear();
  if (!host.empty())
    return kNotSupported;
  TJournal journal;
  if (const auto status = journal.Open(FLocation); status != 0)
    return status;

  const auto running = FLocation.RunningBoot.empty() && FLocation.Directory.empty()
                           ? RunningBootId()
                           : FLocation.RunningBoot;
  for (const auto& boot : ReadBoots(journal))
    for (auto& record : explorer::BootEvents(boot, boot.BootId == running))
      records.push_back(std::move(record));

  TUserNames users;
  explorer::TJournalRules rules(
      [&users](const std::string& name) { return users.FullNameOf(name); });
  if (journal.SetMatches(explorer::TJournalRules::Matches()) && journal.SeekHead()) {
    while (journal.Next()) {
      auto record = rules.Take(journal.Entry());
      if (!record)
        continue;
      const auto kind = record->Kind;
      if (kind == os::TEventKind::ekLogin || kind == os::TEventKind::ekLogoff ||
          kind == os::TEventKind::ekLoginFail)
        explorer::AddJournalEntry(records, std::move(*record));
      else
        records.push_back(std::move(*record));
    }
  }

  std::set<std::string> seen;
  for (const auto& path : DpkgLogFiles(FDpkgLogDirectory))
    for (auto& record : explorer::DpkgUpdates(ReadMaybeCompressed(path), seen))
      records.push_back(std::move(record));

  explorer::FinishJournal(records, model::TDateTime::Now());
  return 0;
}

} // namespace ostrel::platform::linux_os
