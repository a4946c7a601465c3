#pragma once

#include "core/model/FormatSettings.h"
#include "core/model/NetObject.h"
#include "core/net/IPv6.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::model {

// The columns of the device list, in their default order. Column 0 carries only the liveness
// image. The grid, the command line, the CSV file and printing all take their texts from here.
enum class TDeviceColumn {
  Alive,
  IPv4Address,
  IPv6Address,
  MACAddress,
  Name,
  Domain,
  User,
  OS,
  NICVendor,
  InstallDate,
  Model,
  BIOS,
  CPUCount,
  CPU,
  CPUFreq,
  Memory,
  Description,
  SystemUpTime,
  UUID,
  TCPPorts,
  ResponseTime,
  RemoteTime,
  Contact,
  Location,
  Vendor,
};

inline constexpr int kDeviceColumnCount = 25;
inline constexpr TDeviceColumn kDefaultSortColumn = TDeviceColumn::IPv4Address;

enum class TColumnAlignment { Left, Right };

struct TColumnInfo {
  std::string_view Caption;
  int Width = 0;       // pixels; 0 leaves the view's default width
  bool Visible = true; // shown by default
  TColumnAlignment Alignment = TColumnAlignment::Left;
  int MinWidth = 0; // pixels; 0 leaves the view's default minimum
};

[[nodiscard]] const std::array<TColumnInfo, kDeviceColumnCount>& DeviceColumns();
[[nodiscard]] const TColumnInfo& GetColumnInfo(TDeviceColumn column);
// The column at a position of the default order; nullopt outside 0..24.
[[nodiscard]] std::optional<TDeviceColumn> DeviceColumnFromIndex(int index);
[[nodiscard]] constexpr int ColumnIndex(TDeviceColumn column) {
  return static_cast<int>(column);
}

// The text of one cell. Dates use the settings' short date and long time formats.
[[nodiscard]] std::string CellText(const TNetObject& record, TDeviceColumn column,
                                   const TFormatSettings& settings);

// The sort order of a column: negative when first sorts before second, 0 when they tie.
[[nodiscard]] int CompareDevices(const TNetObject& first, const TNetObject& second,
                                 TDeviceColumn column);

// The sort keys of one column for every record of a list, made once per sort; they order as
// CompareDevices orders the records.
class TDeviceSortKeys {
public:
  TDeviceSortKeys(const std::vector<TNetObject>& records, TDeviceColumn column);
  // The number of records.
  [[nodiscard]] std::size_t Size() const { return FSize; }
  // As CompareDevices of the records at the two positions (both below Size()).
  [[nodiscard]] int Compare(std::size_t first, std::size_t second) const;

private:
  enum class TKind { Integer, Real, IPv6, Text };

  TKind FKind = TKind::Text;
  std::size_t FSize = 0;
  std::vector<std::int64_t> FIntegers;
  std::vector<double> FReals;
  std::vector<net::TIPv6> FIPv6;
  std::vector<std::string> FTexts;
};

// Stable sort of rows (positions into the keys' list) in the order of the keys, reversed for
// descending. Positions at or past Size() keep their numeric order relative to the rows they are
// compared with.
void SortDeviceRows(std::vector<int>& rows, const TDeviceSortKeys& keys, bool ascending);

// "Response Time" of the list: the ICMP, port-probe, NetBIOS or ARP time, the first known.
[[nodiscard]] std::string ListResponseText(const TNetObject& record);
// "Response Time" of the inspector: only the ICMP or ARP time.
[[nodiscard]] std::string InspectorResponseText(const TNetObject& record);
// The processor name, with the clock appended when the name does not state one.
[[nodiscard]] std::string CPUText(const TNetObject& record);
// Date and time of the installation, empty for placeholder dates up to kMinInstallDate.
[[nodiscard]] std::string InstallDateText(const TNetObject& record,
                                          const TFormatSettings& settings);
// Short uptime without milliseconds, empty unless positive.
[[nodiscard]] std::string SystemUpTimeText(const TNetObject& record);

// Case-insensitive ordinal comparison in which only the letters A to Z fold.
[[nodiscard]] int CompareTextOrdinal(std::string_view first, std::string_view second);

} // namespace ostrel::model
