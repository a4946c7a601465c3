#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ostrel::explorer {

// Time a processor spent in each state, in clock ticks (/proc/stat).
struct TCpuTimes {
  std::uint64_t User = 0;
  std::uint64_t Nice = 0;
  std::uint64_t System = 0;
  std::uint64_t Idle = 0;
  std::uint64_t IoWait = 0;
  std::uint64_t Irq = 0;
  std::uint64_t SoftIrq = 0;
  std::uint64_t Steal = 0;
  [[nodiscard]] std::uint64_t Total() const {
    return User + Nice + System + Idle + IoWait + Irq + SoftIrq + Steal;
  }
};

// Traffic of one network interface since it came up (/proc/net/dev).
struct TInterfaceCounters {
  std::uint64_t ReceivedBytes = 0;
  std::uint64_t ReceivedPackets = 0;
  std::uint64_t SentBytes = 0;
  std::uint64_t SentPackets = 0;
};

// Input and output of one disk since boot (/proc/diskstats); sectors are 512 bytes.
struct TDiskCounters {
  std::uint64_t Reads = 0;
  std::uint64_t SectorsRead = 0;
  std::uint64_t Writes = 0;
  std::uint64_t SectorsWritten = 0;
  std::uint64_t InFlight = 0;
  std::uint64_t BusyMilliseconds = 0;
};

// One process (/proc/PID/stat).
struct TProcessCounters {
  std::uint32_t Pid = 0;
  std::string Name;
  std::uint64_t CpuTicks = 0; // user and system time
  std::uint64_t Threads = 0;
  std::uint64_t VirtualBytes = 0;
  std::uint64_t ResidentPages = 0;
};

// One reading of the machine's counters: what the counters of one moment are computed from.
struct TProcReading {
  double Seconds = 0.0; // a monotonic clock, for the time between two readings
  std::uint64_t TicksPerSecond = 100;
  std::uint64_t PageSize = 4096;
  std::map<std::string, TCpuTimes> Processors;          // "0", "1", ... and "_Total"
  std::map<std::string, std::uint64_t> Memory;          // /proc/meminfo name -> bytes
  std::map<std::string, std::uint64_t> VirtualMemory;   // /proc/vmstat name -> count
  std::map<std::string, TInterfaceCounters> Interfaces; // by interface name
  std::map<std::string, TDiskCounters> Disks;           // by device name, whole disks
  std::map<std::string, TProcessCounters> Processes;    // by instance name, "name_pid"
};

// Parsers of the kernel's texts. Lines they do not understand are skipped.
[[nodiscard]] std::map<std::string, TCpuTimes> ParseProcStat(std::string_view text);
// Values in bytes ("kB" values times 1024; values without a unit as they are).
[[nodiscard]] std::map<std::string, std::uint64_t> ParseMeminfo(std::string_view text);
// "name value" lines (/proc/vmstat).
[[nodiscard]] std::map<std::string, std::uint64_t> ParseVmstat(std::string_view text);
[[nodiscard]] std::map<std::string, TInterfaceCounters> ParseNetDev(std::string_view text);
// Only the devices named in wholeDisks (so partitions are not counted twice).
[[nodiscard]] std::map<std::string, TDiskCounters>
ParseDiskStats(std::string_view text, const std::set<std::string>& wholeDisks);
// "PID (NAME) STATE ..."; the name may hold blanks and parentheses. nullopt when malformed.
[[nodiscard]] std::optional<TProcessCounters> ParseProcessStat(std::string_view text);
// The instance name of a process: its name, "_" and its process id.
[[nodiscard]] std::string ProcessInstanceName(const TProcessCounters& process);

} // namespace ostrel::explorer
