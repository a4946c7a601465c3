// Lines of this machine's logs whose text others choose: journal messages of sshd, logind, PAM
// and systemd-sleep (user names come from the network), dpkg's log, and /proc/PID/stat (a process
// names itself). Each line of the input is one message; its first byte picks the writer.
#include "FuzzSupport.h"
#include "core/explorer/linux/JournalRules.h"
#include "core/explorer/linux/ProcReadings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto text = fuzz::AsText(data, size);
  static const char* const kWriters[] = {"sshd", "systemd-logind", "systemd-sleep", "login"};
  explorer::TJournalRules rules([](const std::string& name) { return name; });
  std::string_view rest = text;
  std::uint64_t second = 0;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    const auto line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.empty())
      continue;
    explorer::TJournalEntry entry;
    entry.Fields["SYSLOG_IDENTIFIER"] = kWriters[static_cast<unsigned char>(line[0]) % 4];
    entry.Fields["SYSLOG_FACILITY"] = "10";
    entry.Fields["_BOOT_ID"] = "b";
    entry.Fields["MESSAGE"] = std::string(line.substr(1));
    entry.RealtimeMicroseconds = 1'700'000'000'000'000 + ++second * 1'000'000;
    if (const auto record = rules.Take(entry))
      fuzz::Check(!record->Description.empty(), "a journal entry has a sentence");
    if (const auto process = explorer::ParseProcessStat(line))
      fuzz::Check(process->Name.size() < line.size(), "a process name lies inside its line");
  }
  std::set<std::string> seen;
  for (const auto& update : explorer::DpkgUpdates(text, seen))
    fuzz::Check(update.Timestamp.IsValid() && !update.Details.empty(), "an update is dated");
  return 0;
}
