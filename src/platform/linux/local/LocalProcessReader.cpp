#include "platform/linux/local/LocalProcessReader.h"

#include "core/os/StatusCodes.h"
#include "platform/linux/local/LocalFiles.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace ostrel::platform::linux_os {

namespace {

using ostrel::os::kAccessDenied;
using ostrel::os::kFileNotFound;
using ostrel::os::kNotSupported;
// The kernel's command names are cut to this many characters.
constexpr std::size_t kCommLength = 15;
constexpr std::uint32_t kNoAuditSession = 0xFFFFFFFF;

template <typename T> bool ReadNumber(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::string_view NextWord(std::string_view& text) {
  const std::size_t start = text.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  const std::size_t end = text.find_first_of(" \t\n");
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  return word;
}

// The image name: the command name, or the executable's file name when the kernel cut the
// command name short and the file name continues it.
std::string ImageName(const std::string& procDir, const std::string& comm) {
  if (comm.size() < kCommLength)
    return comm;
  char target[4096];
  const std::string link = procDir + "/exe";
  const ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
  if (size <= 0)
    return comm;
  std::string_view path(target, static_cast<std::size_t>(size));
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted))
    path.remove_suffix(kDeleted.size());
  const std::size_t slash = path.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return base.starts_with(comm) ? std::string(base) : comm;
}

} // namespace

std::optional<TProcStat> ParseProcStat(std::string_view text) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    return std::nullopt;
  TProcStat stat;
  std::string_view head = text.substr(0, open);
  if (!ReadNumber(NextWord(head), stat.Pid) || !NextWord(head).empty())
    return std::nullopt;
  stat.Comm = std::string(text.substr(open + 1, close - open - 1));
  // Fields from the state (3) on; the thread count is field 20, the resident pages field 24.
  std::string_view rest = text.substr(close + 1);
  std::int64_t residentPages = 0;
  for (int field = 3; field <= 24; ++field) {
    const std::string_view word = NextWord(rest);
    if (word.empty())
      return std::nullopt;
    if (field == 20 && !ReadNumber(word, stat.Threads))
      return std::nullopt;
    if (field == 24 && !ReadNumber(word, residentPages))
      return std::nullopt;
  }
  stat.ResidentPages = residentPages > 0 ? static_cast<std::uint64_t>(residentPages) : 0;
  return stat;
}

std::optional<std::uint32_t> ParseProcStatusUid(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.starts_with("Uid:"))
      continue;
    line.remove_prefix(4);
    std::uint32_t uid = 0;
    if (ReadNumber(NextWord(line), uid))
      return uid;
    return std::nullopt;
  }
  return std::nullopt;
}

std::uint32_t TLocalProcessReader::GetProcesses(const std::string& host, os::TProcList& processes) {
  processes.clear();
  if (!host.empty())
    return kNotSupported;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(FProcRoot.c_str()), ::closedir);
  if (!dir)
    return errno == EACCES ? kAccessDenied : kFileNotFound;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  std::map<std::uint32_t, std::string> userNames;
  std::string text;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::uint32_t pid = 0;
    if (!ReadNumber(std::string_view(entry->d_name), pid))
      continue;
    const std::string procDir = FProcRoot + "/" + entry->d_name;
    // Each file may be gone by the time it is opened: the process has ended and is skipped.
    if (!ReadWholeFile(procDir + "/stat", text))
      continue;
    const auto stat = ParseProcStat(text);
    if (!stat)
      continue;
    if (!ReadWholeFile(procDir + "/status", text))
      continue;
    const auto uid = ParseProcStatusUid(text);
    if (!uid)
      continue;
    os::TProcRecord record;
    record.PID = pid;
    if (ReadWholeFile(procDir + "/sessionid", text)) {
      std::string_view sessionText = text;
      std::uint32_t session = 0;
      if (ReadNumber(NextWord(sessionText), session) && session != kNoAuditSession)
        record.SID = session;
    }
    record.Name = ImageName(procDir, stat->Comm);
    auto known = userNames.find(*uid);
    if (known == userNames.end())
      known = userNames.emplace(*uid, UserNameOfUid(*uid).value_or(std::to_string(*uid))).first;
    record.Username = known->second;
    record.Threads = stat->Threads;
    record.WorkingSet =
        stat->ResidentPages * static_cast<std::uint64_t>(pageSize > 0 ? pageSize : 4096);
    processes.push_back(std::move(record));
  }
  return 0;
}

} // namespace ostrel::platform::linux_os
