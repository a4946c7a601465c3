#pragma once

#include "core/explorer/snmp/SnmpTable.h"
#include "core/os/SnmpTransport.h"
#include "core/os/SystemReaders.h"
#include "core/remote/SnmpQuery.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ostrel::explorer {

// The installed software of a device with an SNMP agent, from HOST-RESOURCES-MIB's
// hrSWInstalledTable: each entry's name and installation date. Version and company stay empty
// (agents put the version into the name). The host must be a dotted IPv4 address. Thread-safe.
class TSnmpSoftwareReader final : public os::ISoftwareReader {
public:
  explicit TSnmpSoftwareReader(os::ISnmpTransport& transport,
                               std::chrono::milliseconds wait = remote::kSnmpWait,
                               std::string community = remote::kSnmpCommunity);
  std::uint32_t GetSoftware(const std::string& host, os::TSoftware& software) override;

private:
  TSnmpTableReader FTable;
};

// An SNMP DateAndTime (RFC 2579: year in two bytes, month, day, hour, minutes, seconds,
// deci-seconds, then optionally the direction and hours and minutes from UTC) as a local
// date-time; 0 when it is shorter than eight bytes or no valid date (agents send year 0 for
// "unknown"). With the UTC offset the instant is converted to this machine's time zone (for
// the years 1900 to 2200); without it the agent's wall-clock time is taken as it is.
[[nodiscard]] model::TDateTime SnmpDateAndTime(std::span<const std::uint8_t> bytes);

[[nodiscard]] std::unique_ptr<os::ISoftwareReader>
MakeSnmpSoftwareReader(os::ISnmpTransport& transport);

} // namespace ostrel::explorer
