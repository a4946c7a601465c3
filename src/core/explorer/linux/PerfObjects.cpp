#include "core/explorer/linux/PerfObjects.h"

#include <algorithm>
#include <cctype>

namespace ostrel::explorer {

namespace {

constexpr std::string_view kTotal = "_Total";
constexpr double kSectorBytes = 512.0;

std::optional<double> Elapsed(const TProcReading& before, const TProcReading& after) {
  const double seconds = after.Seconds - before.Seconds;
  return seconds > 0.0 ? std::optional<double>(seconds) : std::nullopt;
}

// The growth of a counter that only grows; nullopt when it went back (a reset or a new device).
std::optional<double> Growth(std::uint64_t before, std::uint64_t after) {
  return after >= before ? std::optional<double>(static_cast<double>(after - before))
                         : std::nullopt;
}

template <typename TValue>
const TValue* Find(const std::map<std::string, TValue>& items, const std::string& name) {
  const auto found = items.find(name);
  return found == items.end() ? nullptr : &found->second;
}

// Items of a map summed into one, or the named item; nullopt when the name is not there.
template <typename TValue, typename TSum>
std::optional<TValue> Item(const std::map<std::string, TValue>& items, const std::string& instance,
                           TSum sum) {
  if (instance == kTotal) {
    TValue total{};
    for (const auto& [name, item] : items)
      sum(total, item);
    return total;
  }
  const auto* item = Find(items, instance);
  return item != nullptr ? std::optional<TValue>(*item) : std::nullopt;
}

// Percent of processor time spent in the states `part` picks.
TCounterValue ProcessorShare(std::uint64_t (*part)(const TCpuTimes&)) {
  return [part](const TProcReading& before, const TProcReading& after,
                const std::string& instance) -> std::optional<double> {
    const auto* first = Find(before.Processors, instance);
    const auto* second = Find(after.Processors, instance);
    if (first == nullptr || second == nullptr)
      return std::nullopt;
    const auto total = Growth(first->Total(), second->Total());
    const auto share = Growth(part(*first), part(*second));
    if (!total || !share || *total <= 0.0)
      return std::nullopt;
    return std::min(100.0, 100.0 * *share / *total);
  };
}

TCounterValue MemoryBytes(std::string key) {
  return [key](const TProcReading&, const TProcReading& after,
               const std::string&) -> std::optional<double> {
    const auto* value = Find(after.Memory, key);
    return value != nullptr ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
  };
}

void AddInterface(TInterfaceCounters& total, const TInterfaceCounters& item) {
  total.ReceivedBytes += item.ReceivedBytes;
  total.ReceivedPackets += item.ReceivedPackets;
  total.SentBytes += item.SentBytes;
  total.SentPackets += item.SentPackets;
}

TCounterValue InterfaceRate(std::uint64_t (*field)(const TInterfaceCounters&)) {
  return [field](const TProcReading& before, const TProcReading& after,
                 const std::string& instance) -> std::optional<double> {
    const auto first = Item(before.Interfaces, instance, AddInterface);
    const auto second = Item(after.Interfaces, instance, AddInterface);
    const auto seconds = Elapsed(before, after);
    if (!first || !second || !seconds)
      return std::nullopt;
    const auto growth = Growth(field(*first), field(*second));
    return growth ? std::optional<double>(*growth / *seconds) : std::nullopt;
  };
}

void AddDisk(TDiskCounters& total, const TDiskCounters& item) {
  total.Reads += item.Reads;
  total.SectorsRead += item.SectorsRead;
  total.Writes += item.Writes;
  total.SectorsWritten += item.SectorsWritten;
  total.InFlight += item.InFlight;
  total.BusyMilliseconds += item.BusyMilliseconds;
}

TCounterValue DiskRate(std::uint64_t (*field)(const TDiskCounters&), double scale) {
  return [field, scale](const TProcReading& before, const TProcReading& after,
                        const std::string& instance) -> std::optional<double> {
    const auto first = Item(before.Disks, instance, AddDisk);
    const auto second = Item(after.Disks, instance, AddDisk);
    const auto seconds = Elapsed(before, after);
    if (!first || !second || !seconds)
      return std::nullopt;
    const auto growth = Growth(field(*first), field(*second));
    return growth ? std::optional<double>(*growth * scale / *seconds) : std::nullopt;
  };
}

void AddProcess(TProcessCounters& total, const TProcessCounters& item) {
  total.CpuTicks += item.CpuTicks;
  total.Threads += item.Threads;
  total.VirtualBytes += item.VirtualBytes;
  total.ResidentPages += item.ResidentPages;
}

TCounterValue ProcessValue(double (*value)(const TProcessCounters&, const TProcReading&)) {
  return [value](const TProcReading&, const TProcReading& after,
                 const std::string& instance) -> std::optional<double> {
    const auto process = Item(after.Processes, instance, AddProcess);
    return process ? std::optional<double>(value(*process, after)) : std::nullopt;
  };
}

std::optional<double> ProcessProcessorTime(const TProcReading& before, const TProcReading& after,
                                           const std::string& instance) {
  const auto seconds = Elapsed(before, after);
  if (!seconds || after.TicksPerSecond == 0)
    return std::nullopt;
  std::optional<double> ticks;
  if (instance == kTotal) {
    // Only processes seen in both readings: one that started in between has no start value.
    double sum = 0.0;
    for (const auto& [name, process] : after.Processes)
      if (const auto* earlier = Find(before.Processes, name))
        sum += Growth(earlier->CpuTicks, process.CpuTicks).value_or(0.0);
    ticks = sum;
  } else {
    const auto* first = Find(before.Processes, instance);
    const auto* second = Find(after.Processes, instance);
    if (first == nullptr || second == nullptr)
      return std::nullopt;
    ticks = Growth(first->CpuTicks, second->CpuTicks);
  }
  if (!ticks)
    return std::nullopt;
  return 100.0 * *ticks / static_cast<double>(after.TicksPerSecond) / *seconds;
}

std::vector<TObjectDefinition> MakeObjects() {
  std::vector<TObjectDefinition> objects;
  objects.push_back(
      {"Processor",
       TReadingPart::Processor,
       true,
       {{"% Processor Time", kPerf100NsecTimerInv,
         "The share of time the processor was busy running anything but its idle task, in percent "
         "of the time between the two readings.",
         ProcessorShare([](const TCpuTimes& t) { return t.Total() - t.Idle - t.IoWait; })},
        {"% User Time", kPerf100NsecTimer,
         "The share of time the processor ran programs in user mode (niced ones included), in "
         "percent.",
         ProcessorShare([](const TCpuTimes& t) { return t.User + t.Nice; })},
        {"% Privileged Time", kPerf100NsecTimer,
         "The share of time the processor ran the kernel on behalf of programs, in percent.",
         ProcessorShare([](const TCpuTimes& t) { return t.System; })},
        {"% Interrupt Time", kPerf100NsecTimer,
         "The share of time the processor served hardware and software interrupts, in percent.",
         ProcessorShare([](const TCpuTimes& t) { return t.Irq + t.SoftIrq; })},
        {"% Idle Time", kPerf100NsecTimer,
         "The share of time the processor was idle (waiting for input or output included), in "
         "percent.",
         ProcessorShare([](const TCpuTimes& t) { return t.Idle + t.IoWait; })}}});
  objects.push_back(
      {"Memory",
       TReadingPart::Memory,
       false,
       {{"Available Bytes", kPerfCounterLargeRawcount,
         "Memory that programs can have at once without the system swapping, in bytes: free "
         "memory plus the caches the kernel can drop.",
         MemoryBytes("MemAvailable")},
        {"Committed Bytes", kPerfCounterLargeRawcount,
         "Memory that programs have been promised and may use, in bytes.",
         MemoryBytes("Committed_AS")},
        {"Commit Limit", kPerfCounterLargeRawcount,
         "The amount of memory the system can promise under its overcommit rules, in bytes.",
         MemoryBytes("CommitLimit")},
        {"% Committed Bytes In Use", kPerfRawFraction,
         "Committed Bytes in percent of the Commit Limit.",
         [](const TProcReading&, const TProcReading& after,
            const std::string&) -> std::optional<double> {
           const auto* committed = Find(after.Memory, std::string("Committed_AS"));
           const auto* limit = Find(after.Memory, std::string("CommitLimit"));
           if (committed == nullptr || limit == nullptr || *limit == 0)
             return std::nullopt;
           return 100.0 * static_cast<double>(*committed) / static_cast<double>(*limit);
         }},
        {"Cache Bytes", kPerfCounterLargeRawcount,
         "Memory that holds file contents the kernel keeps cached, in bytes.",
         MemoryBytes("Cached")},
        {"Page Faults/sec", kPerfCounterCounter,
         "Pages per second that programs touched while they were not mapped, whether the page "
         "was then found in memory or read from disk.",
         [](const TProcReading& before, const TProcReading& after,
            const std::string&) -> std::optional<double> {
           const auto* first = Find(before.VirtualMemory, std::string("pgfault"));
           const auto* second = Find(after.VirtualMemory, std::string("pgfault"));
           const auto seconds = Elapsed(before, after);
           if (first == nullptr || second == nullptr || !seconds)
             return std::nullopt;
           const auto growth = Growth(*first, *second);
           return growth ? std::optional<double>(*growth / *seconds) : std::nullopt;
         }}}});
  objects.push_back(
      {"Network Interface",
       TReadingPart::Network,
       true,
       {{"Bytes Received/sec", kPerfCounterBulkCount,
         "Bytes per second received on the interface, framing included.",
         InterfaceRate([](const TInterfaceCounters& c) { return c.ReceivedBytes; })},
        {"Bytes Sent/sec", kPerfCounterBulkCount,
         "Bytes per second sent on the interface, framing included.",
         InterfaceRate([](const TInterfaceCounters& c) { return c.SentBytes; })},
        {"Bytes Total/sec", kPerfCounterBulkCount,
         "Bytes per second received and sent on the interface.",
         InterfaceRate([](const TInterfaceCounters& c) { return c.ReceivedBytes + c.SentBytes; })},
        {"Packets Received/sec", kPerfCounterCounter,
         "Packets per second received on the interface.",
         InterfaceRate([](const TInterfaceCounters& c) { return c.ReceivedPackets; })},
        {"Packets Sent/sec", kPerfCounterCounter, "Packets per second sent on the interface.",
         InterfaceRate([](const TInterfaceCounters& c) { return c.SentPackets; })}}});
  objects.push_back(
      {"PhysicalDisk",
       TReadingPart::Disk,
       true,
       {{"Disk Reads/sec", kPerfCounterCounter, "Read operations per second the disk completed.",
         DiskRate([](const TDiskCounters& c) { return c.Reads; }, 1.0)},
        {"Disk Writes/sec", kPerfCounterCounter, "Write operations per second the disk completed.",
         DiskRate([](const TDiskCounters& c) { return c.Writes; }, 1.0)},
        {"Disk Read Bytes/sec", kPerfCounterBulkCount, "Bytes per second read from the disk.",
         DiskRate([](const TDiskCounters& c) { return c.SectorsRead; }, kSectorBytes)},
        {"Disk Write Bytes/sec", kPerfCounterBulkCount, "Bytes per second written to the disk.",
         DiskRate([](const TDiskCounters& c) { return c.SectorsWritten; }, kSectorBytes)},
        {"% Disk Time", kPerf100NsecTimer,
         "The share of time the disk was busy with at least one request, in percent.",
         // Busy milliseconds per second, as a percentage of that second.
         DiskRate([](const TDiskCounters& c) { return c.BusyMilliseconds; }, 0.1)},
        {"Current Disk Queue Length", kPerfCounterRawcount,
         "Requests waiting or in progress at the disk at the moment of the reading.",
         [](const TProcReading&, const TProcReading& after,
            const std::string& instance) -> std::optional<double> {
           const auto disk = Item(after.Disks, instance, AddDisk);
           return disk ? std::optional<double>(static_cast<double>(disk->InFlight)) : std::nullopt;
         }}}});
  objects.push_back(
      {"Process",
       TReadingPart::Process,
       true,
       {{"% Processor Time", kPerf100NsecTimer,
         "The share of one processor's time the process's threads ran, in user and kernel mode, "
         "in percent; a process busy on several processors goes above 100.",
         ProcessProcessorTime},
        {"Working Set", kPerfCounterLargeRawcount,
         "Memory pages of the process that are resident in memory, in bytes.",
         ProcessValue([](const TProcessCounters& p, const TProcReading& r) {
           return static_cast<double>(p.ResidentPages) * static_cast<double>(r.PageSize);
         })},
        {"Virtual Bytes", kPerfCounterLargeRawcount,
         "The size of the process's virtual address space, in bytes.",
         ProcessValue([](const TProcessCounters& p, const TProcReading&) {
           return static_cast<double>(p.VirtualBytes);
         })},
        {"Thread Count", kPerfCounterRawcount, "The number of threads of the process.",
         ProcessValue([](const TProcessCounters& p, const TProcReading&) {
           return static_cast<double>(p.Threads);
         })},
        {"ID Process", kPerfCounterRawcount, "The process identifier (0 for the total).",
         ProcessValue([](const TProcessCounters& p, const TProcReading&) {
           return static_cast<double>(p.Pid);
         })}}});
  return objects;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

template <typename TValue>
std::vector<std::string> Names(const std::map<std::string, TValue>& items) {
  std::vector<std::string> names;
  for (const auto& [name, item] : items)
    if (name != kTotal)
      names.push_back(name);
  return names;
}

} // namespace

const std::vector<TObjectDefinition>& PerfObjects() {
  static const std::vector<TObjectDefinition> kObjects = MakeObjects();
  return kObjects;
}

const TObjectDefinition* FindPerfObject(std::string_view name) {
  for (const auto& object : PerfObjects())
    if (SameName(object.Name, name))
      return &object;
  return nullptr;
}

const TCounterDefinition* FindPerfCounter(const TObjectDefinition& object, std::string_view name) {
  for (const auto& counter : object.Counters)
    if (SameName(counter.Name, name))
      return &counter;
  return nullptr;
}

std::vector<std::string> PerfInstances(const TObjectDefinition& object,
                                       const TProcReading& reading) {
  std::vector<std::string> names;
  switch (object.Part) {
  case TReadingPart::Processor:
    names = Names(reading.Processors);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    names.emplace_back(kTotal);
    break;
  case TReadingPart::Memory:
    break;
  case TReadingPart::Network:
    names = Names(reading.Interfaces);
    break;
  case TReadingPart::Disk:
    names = Names(reading.Disks);
    names.emplace_back(kTotal);
    break;
  case TReadingPart::Process:
    names = Names(reading.Processes);
    names.emplace_back(kTotal);
    break;
  }
  return names;
}

} // namespace ostrel::explorer
