#include "core/explorer/snmp/SnmpSoftwareReader.h"

#include "core/Error.h"
#include "core/explorer/snmp/SnmpTable.h"
#include "core/os/NetApi.h"

#include <chrono>

namespace ostrel::explorer {

namespace {

constexpr const char* kInstalledName = "1.3.6.1.2.1.25.6.3.1.2"; // hrSWInstalledName
constexpr const char* kInstalledDate = "1.3.6.1.2.1.25.6.3.1.5"; // hrSWInstalledDate
constexpr std::size_t kDateBytes = 8;
constexpr std::size_t kDateWithZoneBytes = 11;
constexpr int kFirstZonedYear = 1900;
constexpr int kLastZonedYear = 2200;

} // namespace

model::TDateTime SnmpDateAndTime(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kDateBytes)
    return {};
  const int year = (bytes[0] << 8) | bytes[1];
  model::TDateTimeParts parts{year,     bytes[2], bytes[3],      bytes[4],
                              bytes[5], bytes[6], bytes[7] * 100};
  if (year < 1 || parts.Second > 59 || parts.Millisecond > 900)
    return {};
  model::TDateTime local;
  try {
    local = model::TDateTime::FromParts(parts);
  } catch (const EOstrelError&) {
    return {};
  }
  // The system clock counts nanoseconds: an offset is applied within the years it can hold.
  if (bytes.size() < kDateWithZoneBytes || (bytes[8] != '+' && bytes[8] != '-') || bytes[9] > 13 ||
      bytes[10] > 59 || year < kFirstZonedYear || year > kLastZonedYear)
    return local;
  // The parts are the agent's wall clock at that offset from UTC: first the instant, then ours.
  const auto days = std::chrono::sys_days(std::chrono::year(year) / parts.Month / parts.Day);
  auto instant = std::chrono::sys_time<std::chrono::milliseconds>(days) +
                 std::chrono::hours(parts.Hour) + std::chrono::minutes(parts.Minute) +
                 std::chrono::seconds(parts.Second) + std::chrono::milliseconds(parts.Millisecond);
  const auto offset = std::chrono::hours(bytes[9]) + std::chrono::minutes(bytes[10]);
  instant += bytes[8] == '+' ? -offset : offset;
  return model::TDateTime::FromTimePoint(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(instant));
}

TSnmpSoftwareReader::TSnmpSoftwareReader(os::ISnmpTransport& transport,
                                         std::chrono::milliseconds wait, std::string community)
    : FTable(transport, wait, std::move(community)) {}

std::uint32_t TSnmpSoftwareReader::GetSoftware(const std::string& host, os::TSoftware& software) {
  software.clear();
  TSnmpColumn names;
  TSnmpColumn dates;
  const auto status = FTable.Read(host, kInstalledName, kInstalledDate, names, dates);
  for (const auto& [index, name] : names) {
    os::TSoftwareRecord record;
    record.Name = probes::SnmpValueText(name);
    if (const auto found = dates.find(index);
        found != dates.end() && found->second.Type == probes::TSnmpType::OctetString)
      record.InstallDate = SnmpDateAndTime(found->second.Bytes);
    software.push_back(std::move(record));
  }
  return status;
}

std::unique_ptr<os::ISoftwareReader> MakeSnmpSoftwareReader(os::ISnmpTransport& transport) {
  return std::make_unique<TSnmpSoftwareReader>(transport);
}

} // namespace ostrel::explorer
