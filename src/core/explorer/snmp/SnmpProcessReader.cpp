#include "core/explorer/snmp/SnmpProcessReader.h"

#include "core/explorer/snmp/SnmpTable.h"
#include "core/os/NetApi.h"

namespace ostrel::explorer {

namespace {
constexpr const char* kRunName = "1.3.6.1.2.1.25.4.2.1.2";    // hrSWRunName
constexpr const char* kRunPerfMem = "1.3.6.1.2.1.25.5.1.1.2"; // hrSWRunPerfMem, KiB
constexpr std::uint64_t kBytesPerKiB = 1024;
} // namespace

TSnmpProcessReader::TSnmpProcessReader(os::ISnmpTransport& transport,
                                       std::chrono::milliseconds wait, std::string community)
    : FTable(transport, wait, std::move(community)) {}

std::uint32_t TSnmpProcessReader::GetProcesses(const std::string& host, os::TProcList& processes) {
  processes.clear();
  TSnmpColumn names;
  TSnmpColumn memory;
  const auto status = FTable.Read(host, kRunName, kRunPerfMem, names, memory);
  for (const auto& [index, name] : names) {
    os::TProcRecord process;
    process.PID = index;
    process.Name = probes::SnmpValueText(name);
    if (const auto found = memory.find(index); found != memory.end()) {
      const auto& value = found->second;
      const auto kib = value.Type == probes::TSnmpType::Integer
                           ? static_cast<std::uint64_t>(std::max<std::int64_t>(value.Integer, 0))
                           : value.Unsigned;
      process.WorkingSet = kib * kBytesPerKiB;
    }
    processes.push_back(std::move(process));
  }
  return status;
}

std::unique_ptr<os::IProcessReader> MakeSnmpProcessReader(os::ISnmpTransport& transport) {
  return std::make_unique<TSnmpProcessReader>(transport);
}

} // namespace ostrel::explorer
