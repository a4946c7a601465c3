#include "platform/linux/perf/LinuxPerfCounters.h"

#include "core/remote/SystemMessage.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace ostrel::platform::linux_os {

namespace {

using explorer::TReadingPart;

// The whole of a small kernel file; nullopt when it cannot be read.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream file(path);
  if (!file)
    return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TLinuxPerfCounters::TLinuxPerfCounters(std::string procRoot, std::string sysRoot,
                                       std::chrono::milliseconds interval)
    : FProcRoot(std::move(procRoot)), FSysRoot(std::move(sysRoot)), FInterval(interval) {}

bool TLinuxPerfCounters::Read(TReadingPart part, explorer::TProcReading& reading) const {
  reading.Seconds = MonotonicSeconds();
  const long ticks = sysconf(_SC_CLK_TCK);
  const long pageSize = sysconf(_SC_PAGESIZE);
  reading.TicksPerSecond = ticks > 0 ? static_cast<std::uint64_t>(ticks) : 100;
  reading.PageSize = pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 4096;
  switch (part) {
  case TReadingPart::Processor: {
    const auto text = ReadText(FProcRoot + "/stat");
    if (!text)
      return false;
    reading.Processors = explorer::ParseProcStat(*text);
    return !reading.Processors.empty();
  }
  case TReadingPart::Memory: {
    const auto memory = ReadText(FProcRoot + "/meminfo");
    if (!memory)
      return false;
    reading.Memory = explorer::ParseMeminfo(*memory);
    if (const auto vmstat = ReadText(FProcRoot + "/vmstat"))
      reading.VirtualMemory = explorer::ParseVmstat(*vmstat);
    return true;
  }
  case TReadingPart::Network: {
    const auto text = ReadText(FProcRoot + "/net/dev");
    if (!text)
      return false;
    reading.Interfaces = explorer::ParseNetDev(*text);
    return true;
  }
  case TReadingPart::Disk: {
    const auto text = ReadText(FProcRoot + "/diskstats");
    if (!text)
      return false;
    // Whole disks are the block devices /sys/block lists; loop devices are files, not disks.
    std::set<std::string> disks;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(FSysRoot + "/block", error)) {
      auto name = item.path().filename().string();
      if (!name.starts_with("loop") && !name.starts_with("ram"))
        disks.insert(std::move(name));
    }
    reading.Disks = explorer::ParseDiskStats(*text, disks);
    return true;
  }
  case TReadingPart::Process: {
    std::error_code error;
    std::filesystem::directory_iterator items(FProcRoot, error);
    if (error)
      return false;
    for (const auto& item : items) {
      const auto name = item.path().filename().string();
      if (name.empty() ||
          !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      // A process that ended since the listing has no file any more: it is skipped.
      const auto text = ReadText(item.path().string() + "/stat");
      if (!text)
        continue;
      if (const auto process = explorer::ParseProcessStat(*text))
        reading.Processes[explorer::ProcessInstanceName(*process)] = *process;
    }
    return true;
  }
  }
  return false;
}

std::uint32_t TLinuxPerfCounters::EnumObjects(const std::string& host, os::TCounters& objects) {
  objects.clear();
  if (!host.empty())
    return kNoMachine;
  for (const auto& definition : explorer::PerfObjects()) {
    os::TCounterRecord object;
    object.Name = definition.Name;
    explorer::TProcReading reading;
    if (definition.HasInstances && Read(definition.Part, reading))
      object.InstanceCount =
          static_cast<std::uint32_t>(explorer::PerfInstances(definition, reading).size());
    for (const auto& counter : definition.Counters)
      object.Items.push_back({counter.Name});
    objects.push_back(std::move(object));
  }
  return 0;
}

std::uint32_t TLinuxPerfCounters::EnumObjectItems(const std::string& host,
                                                  const std::string& object,
                                                  std::vector<std::string>& counters,
                                                  std::vector<std::string>& instances) {
  counters.clear();
  instances.clear();
  if (!host.empty())
    return kNoMachine;
  const auto* definition = explorer::FindPerfObject(object);
  if (definition == nullptr)
    return kNoObject;
  for (const auto& counter : definition->Counters)
    counters.push_back(counter.Name);
  explorer::TProcReading reading;
  if (!Read(definition->Part, reading))
    return kNoData;
  instances = explorer::PerfInstances(*definition, reading);
  return 0;
}

std::uint32_t TLinuxPerfCounters::Sample(const std::string& host, const std::string& object,
                                         const std::string& counter,
                                         const std::vector<std::string>& instances,
                                         os::TCounterSample& sample) {
  sample = {};
  if (!host.empty())
    return kNoMachine;
  const auto* definition = explorer::FindPerfObject(object);
  if (definition == nullptr)
    return kNoObject;
  const auto* counterDefinition = explorer::FindPerfCounter(*definition, counter);
  if (counterDefinition == nullptr)
    return kNoCounter;
  sample.CounterType = counterDefinition->Type;
  sample.Explanation = counterDefinition->Explanation;
  explorer::TProcReading before;
  explorer::TProcReading after;
  if (!Read(definition->Part, before))
    return kNoData;
  std::this_thread::sleep_for(FInterval);
  if (!Read(definition->Part, after))
    return kNoData;
  // Without instances an object that has them is asked for its total.
  const std::vector<std::string> asked =
      instances.empty() ? std::vector<std::string>{definition->HasInstances ? "_Total" : ""}
                        : instances;
  for (const auto& instance : asked)
    sample.Values.push_back(counterDefinition->Value(before, after, instance));
  return 0;
}

std::string TLinuxPerfCounters::ErrorText(std::uint32_t status) const {
  switch (status) {
  case kNoMachine:
    return "Unable to connect to the specified computer or the computer is offline.";
  case kNoData:
    return "No data to return.";
  case kNoObject:
    return "The specified object is not found on the system.";
  case kNoCounter:
    return "The specified counter could not be found.";
  default:
    return remote::SystemMessageText(status);
  }
}

} // namespace ostrel::platform::linux_os
