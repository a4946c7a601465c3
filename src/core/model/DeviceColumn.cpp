#include "core/model/DeviceColumn.h"

#include "core/model/TextHelpers.h"

#include "core/net/IPv4.h"
#include "core/net/IPv6.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>

namespace ostrel::model {

namespace {

constexpr TColumnAlignment kLeft = TColumnAlignment::Left;
constexpr TColumnAlignment kRight = TColumnAlignment::Right;

constexpr std::array<TColumnInfo, kDeviceColumnCount> kColumns = {{
    {"Alive", 0, true, kLeft, 0},
    {"IPv4 Address", 120, true, kLeft, 0},
    {"IPv6 Address", 150, false, kLeft, 0},
    {"MAC Address", 120, true, kLeft, 0},
    {"Name", 200, true, kLeft, 0},
    {"Domain", 175, true, kLeft, 0},
    {"User", 100, true, kLeft, 0},
    {"OS", 200, true, kLeft, 0},
    {"NIC Vendor", 150, true, kLeft, 0},
    {"Install Date", 120, false, kLeft, 0},
    {"Model", 100, false, kLeft, 0},
    {"BIOS", 200, false, kLeft, 0},
    {"CPU Count", 100, false, kRight, 0},
    {"CPU", 150, false, kLeft, 0},
    {"CPU Freq [MHz]", 100, false, kRight, 0},
    {"Memory [MB]", 100, false, kRight, 0},
    {"Description", 100, true, kLeft, 100},
    {"System UpTime", 120, false, kLeft, 0},
    {"UUID", 200, false, kLeft, 0},
    {"TCP Ports", 100, false, kLeft, 0},
    {"Response Time", 0, true, kLeft, 0},
    {"Remote Time", 120, false, kLeft, 0},
    {"Contact", 0, false, kLeft, 0},
    {"Location", 0, false, kLeft, 0},
    {"Vendor", 100, false, kLeft, 0},
}};

std::string NumberOrEmpty(std::int64_t value) {
  return value == 0 ? std::string() : std::to_string(value);
}

template <typename T> int CompareValues(T first, T second) {
  return first < second ? -1 : (second < first ? 1 : 0);
}

// Day counts from a damaged file may be NaN, which compares false with everything and would
// break the sort's ordering: NaN sorts before every number.
int CompareValues(double first, double second) {
  if (std::isnan(first) || std::isnan(second))
    return CompareValues(int{!std::isnan(first)}, int{!std::isnan(second)});
  return first < second ? -1 : (second < first ? 1 : 0);
}

// The sort key of an address text; a text that is no address (too few parts) sorts as 0.0.0.0.
net::TIPv4 IPv4SortKey(std::string_view text) {
  try {
    return net::StrToIPv4(text);
  } catch (const net::EIPv4Error&) {
    return net::TIPv4{};
  }
}

// The sort key of an IPv6 text; a text that is not one address (empty, a list) sorts as "::".
net::TIPv6 IPv6SortKey(std::string_view text) {
  if (text.empty()) {
    return net::TIPv6{};
  }
  try {
    return net::StrToIPv6(text);
  } catch (const net::EIPv6Error&) {
    return net::TIPv6{};
  }
}

const std::string& TextOf(const TNetObject& record, TDeviceColumn column) {
  switch (column) {
  case TDeviceColumn::IPv4Address:
    return record.IPv4Address;
  case TDeviceColumn::IPv6Address:
    return record.IPv6Address;
  case TDeviceColumn::MACAddress:
    return record.MACAddress;
  case TDeviceColumn::Name:
    return record.Name;
  case TDeviceColumn::Domain:
    return record.Domain;
  case TDeviceColumn::User:
    return record.User;
  case TDeviceColumn::OS:
    return record.OS;
  case TDeviceColumn::NICVendor:
    return record.MACVendor;
  case TDeviceColumn::Model:
    return record.Model;
  case TDeviceColumn::BIOS:
    return record.BIOS;
  case TDeviceColumn::CPU:
    return record.CPU;
  case TDeviceColumn::Description:
    return record.Desc;
  case TDeviceColumn::UUID:
    return record.UUID;
  case TDeviceColumn::TCPPorts:
    return record.TCPPorts;
  case TDeviceColumn::Contact:
    return record.Contact;
  case TDeviceColumn::Location:
    return record.Location;
  case TDeviceColumn::Vendor:
    return record.Vendor;
  default:
    throw std::logic_error("column has no text field");
  }
}

// A text with the letters a to z folded to A to Z: plain byte order of folded texts (the
// standard's char order is that of unsigned char) is the order of CompareTextOrdinal.
std::string FoldedText(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - ('a' - 'A'));
  }
  return folded;
}

} // namespace

const std::array<TColumnInfo, kDeviceColumnCount>& DeviceColumns() {
  return kColumns;
}

const TColumnInfo& GetColumnInfo(TDeviceColumn column) {
  return kColumns.at(static_cast<std::size_t>(column));
}

std::optional<TDeviceColumn> DeviceColumnFromIndex(int index) {
  if (index < 0 || index >= kDeviceColumnCount) {
    return std::nullopt;
  }
  return static_cast<TDeviceColumn>(index);
}

std::string ListResponseText(const TNetObject& record) {
  if (record.PingTime >= 0) {
    return fmt::format("ICMP: {} ms", record.PingTime);
  }
  if (record.PSTime >= 0) {
    return fmt::format("PortScan: {} ms", record.PSTime);
  }
  if (record.NBTime >= 0) {
    return fmt::format("NetBIOS: {} ms", record.NBTime);
  }
  if (record.ARPTime >= 0) {
    return fmt::format("ARP: {} ms", record.ARPTime);
  }
  return {};
}

std::string InspectorResponseText(const TNetObject& record) {
  if (record.PingTime >= 0) {
    return fmt::format("ICMP: {} ms", record.PingTime);
  }
  if (record.ARPTime >= 0) {
    return fmt::format("ARP: {} ms", record.ARPTime);
  }
  return {};
}

std::string CPUText(const TNetObject& record) {
  if (record.CPU.find("Hz") != std::string::npos || record.CPUFreq == 0) {
    return record.CPU;
  }
  return fmt::format("{} {} MHz", record.CPU, record.CPUFreq);
}

std::string InstallDateText(const TNetObject& record, const TFormatSettings& settings) {
  return DateTimeToStrDef("", record.InstallDate, kMinInstallDate, settings);
}

std::string SystemUpTimeText(const TNetObject& record) {
  return record.SystemUpTime > 0 ? FormatUptimeMs(true, true, record.SystemUpTime) : std::string();
}

std::string CellText(const TNetObject& record, TDeviceColumn column,
                     const TFormatSettings& settings) {
  switch (column) {
  case TDeviceColumn::Alive:
    return {};
  case TDeviceColumn::InstallDate:
    return InstallDateText(record, settings);
  case TDeviceColumn::CPUCount:
    return NumberOrEmpty(record.CPUCount);
  case TDeviceColumn::CPU:
    return CPUText(record);
  case TDeviceColumn::CPUFreq:
    return NumberOrEmpty(record.CPUFreq);
  case TDeviceColumn::Memory:
    return NumberOrEmpty(record.Memory);
  case TDeviceColumn::SystemUpTime:
    return SystemUpTimeText(record);
  case TDeviceColumn::ResponseTime:
    return ListResponseText(record);
  case TDeviceColumn::RemoteTime:
    return DateTimeToStrDef("", record.RemoteTime, 0, settings);
  default:
    return TextOf(record, column);
  }
}

int CompareTextOrdinal(std::string_view first, std::string_view second) {
  const auto fold = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
  };
  const std::size_t common = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char a = fold(first[i]);
    const unsigned char b = fold(second[i]);
    if (a != b) {
      return a < b ? -1 : 1;
    }
  }
  return CompareValues(first.size(), second.size());
}

int CompareDevices(const TNetObject& first, const TNetObject& second, TDeviceColumn column) {
  switch (column) {
  case TDeviceColumn::Alive:
    return CompareValues(int{first.ALive}, int{second.ALive});
  case TDeviceColumn::IPv4Address:
    return net::CompareIPv4(IPv4SortKey(first.IPv4Address), IPv4SortKey(second.IPv4Address));
  case TDeviceColumn::IPv6Address:
    // Exact 128-bit order; the 64-bit mantissa of the fraction form would tie neighbouring hosts.
    return net::CompareIPv6(IPv6SortKey(first.IPv6Address), IPv6SortKey(second.IPv6Address));
  case TDeviceColumn::InstallDate:
    return CompareValues(first.InstallDate.Value, second.InstallDate.Value);
  case TDeviceColumn::CPUCount:
    return CompareValues(first.CPUCount, second.CPUCount);
  case TDeviceColumn::CPUFreq:
    return CompareValues(first.CPUFreq, second.CPUFreq);
  case TDeviceColumn::Memory:
    return CompareValues(first.Memory, second.Memory);
  case TDeviceColumn::SystemUpTime:
    return CompareValues(first.SystemUpTime, second.SystemUpTime);
  case TDeviceColumn::ResponseTime:
    return CompareValues(first.PingTime, second.PingTime);
  case TDeviceColumn::RemoteTime:
    return CompareValues(first.RemoteTime.Value, second.RemoteTime.Value);
  default:
    return CompareTextOrdinal(TextOf(first, column), TextOf(second, column));
  }
}

TDeviceSortKeys::TDeviceSortKeys(const std::vector<TNetObject>& records, TDeviceColumn column)
    : FSize(records.size()) {
  const auto integers = [this, &records](auto get) {
    FKind = TKind::Integer;
    FIntegers.reserve(records.size());
    for (const auto& record : records)
      FIntegers.push_back(static_cast<std::int64_t>(get(record)));
  };
  const auto reals = [this, &records](auto get) {
    FKind = TKind::Real;
    FReals.reserve(records.size());
    for (const auto& record : records)
      FReals.push_back(get(record));
  };
  switch (column) {
  case TDeviceColumn::Alive:
    integers([](const TNetObject& record) { return int{record.ALive}; });
    break;
  case TDeviceColumn::IPv4Address:
    integers([](const TNetObject& record) { return IPv4SortKey(record.IPv4Address).Value; });
    break;
  case TDeviceColumn::CPUCount:
    integers([](const TNetObject& record) { return record.CPUCount; });
    break;
  case TDeviceColumn::CPUFreq:
    integers([](const TNetObject& record) { return record.CPUFreq; });
    break;
  case TDeviceColumn::Memory:
    integers([](const TNetObject& record) { return record.Memory; });
    break;
  case TDeviceColumn::SystemUpTime:
    integers([](const TNetObject& record) { return record.SystemUpTime; });
    break;
  case TDeviceColumn::ResponseTime:
    integers([](const TNetObject& record) { return record.PingTime; });
    break;
  case TDeviceColumn::InstallDate:
    reals([](const TNetObject& record) { return record.InstallDate.Value; });
    break;
  case TDeviceColumn::RemoteTime:
    reals([](const TNetObject& record) { return record.RemoteTime.Value; });
    break;
  case TDeviceColumn::IPv6Address:
    FKind = TKind::IPv6;
    FIPv6.reserve(records.size());
    for (const auto& record : records)
      FIPv6.push_back(IPv6SortKey(record.IPv6Address));
    break;
  default:
    FKind = TKind::Text;
    FTexts.reserve(records.size());
    for (const auto& record : records)
      FTexts.push_back(FoldedText(TextOf(record, column)));
    break;
  }
}

int TDeviceSortKeys::Compare(std::size_t first, std::size_t second) const {
  switch (FKind) {
  case TKind::Integer:
    return CompareValues(FIntegers[first], FIntegers[second]);
  case TKind::Real:
    return CompareValues(FReals[first], FReals[second]);
  case TKind::IPv6:
    return net::CompareIPv6(FIPv6[first], FIPv6[second]);
  case TKind::Text:
    break;
  }
  return FTexts[first].compare(FTexts[second]);
}

void SortDeviceRows(std::vector<int>& rows, const TDeviceSortKeys& keys, bool ascending) {
  const auto size = static_cast<int>(keys.Size());
  const auto less = [&keys, size](int first, int second) {
    if (first >= size || second >= size)
      return first < second;
    return keys.Compare(static_cast<std::size_t>(first), static_cast<std::size_t>(second)) < 0;
  };
  if (ascending) {
    std::stable_sort(rows.begin(), rows.end(), less);
  } else {
    std::stable_sort(rows.begin(), rows.end(),
                     [&less](int first, int second) { return less(second, first); });
  }
}

} // namespace ostrel::model
