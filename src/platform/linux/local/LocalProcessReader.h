#pragma once

#include "core/os/SystemReaders.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::platform::linux_os {

// The fields of /proc/PID/stat that the processes page shows.
struct TProcStat {
  std::uint32_t Pid = 0;
  std::string Comm; // the command name between the first "(" and the last ")", blanks and all
  std::uint32_t Threads = 0;
  std::uint64_t ResidentPages = 0;
  friend bool operator==(const TProcStat&, const TProcStat&) = default;
};

// Reads one /proc/PID/stat line. The command name may hold blanks and parentheses, so the fields
// after it are counted from the last ")". Nothing when the line is cut short or a number does
// not read.
[[nodiscard]] std::optional<TProcStat> ParseProcStat(std::string_view text);

// The real user id of the "Uid:" line of /proc/PID/status.
[[nodiscard]] std::optional<std::uint32_t> ParseProcStatusUid(std::string_view text);

// The processes of this machine from /proc. `SID` is the login session of the process
// (/proc/PID/sessionid, the audit session id that logind takes as its session id, so it matches
// the terminal sessions page); processes outside any login session, such as services and kernel
// threads, read 0. `Username` is the owner of the real user id, or that id in decimal when the
// user database does not know it. A process that ends while it is read is left out.
class TLocalProcessReader final : public os::IProcessReader {
public:
  explicit TLocalProcessReader(std::string procRoot = "/proc") : FProcRoot(std::move(procRoot)) {}
  // A non-empty host is not this reader's: 50 (not supported).
  std::uint32_t GetProcesses(const std::string& host, os::TProcList& processes) override;

private:
  std::string FProcRoot;
};

} // namespace ostrel::platform::linux_os
