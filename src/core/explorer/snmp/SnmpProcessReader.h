#pragma once

#include "core/explorer/snmp/SnmpTable.h"
#include "core/os/SnmpTransport.h"
#include "core/os/SystemReaders.h"
#include "core/remote/SnmpQuery.h"

#include <chrono>
#include <memory>
#include <string>

namespace ostrel::explorer {

// The processes of a device with an SNMP agent, from HOST-RESOURCES-MIB: hrSWRunTable gives
// each process's index (its PID) and name, hrSWRunPerfTable its memory (KiB, shown as bytes).
// Agents tell no owner, session or thread count. The host must be a dotted IPv4 address.
// Thread-safe.
class TSnmpProcessReader final : public os::IProcessReader {
public:
  explicit TSnmpProcessReader(os::ISnmpTransport& transport,
                              std::chrono::milliseconds wait = remote::kSnmpWait,
                              std::string community = remote::kSnmpCommunity);
  std::uint32_t GetProcesses(const std::string& host, os::TProcList& processes) override;

private:
  TSnmpTableReader FTable;
};

[[nodiscard]] std::unique_ptr<os::IProcessReader>
MakeSnmpProcessReader(os::ISnmpTransport& transport);

} // namespace ostrel::explorer
