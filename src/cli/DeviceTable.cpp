#include "cli/DeviceTable.h"

#include "cli/PlainText.h"
#include "cli/TextTable.h"
#include "core/model/DeviceColumn.h"
#include "core/model/FormatSettings.h"
#include "core/model/ServerType.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace ostrel::cli {
namespace {

// JSON has no NaN or infinity: a day count that is no number is null.
std::string JsonDayCount(model::TDateTime value) {
  return std::isfinite(value.Value) ? fmt::format("{:.9f}", value.Value) : std::string("null");
}

} // namespace

namespace {

// One column of the text table: its caption, alignment and cell text.
struct TTableColumn {
  std::string Caption;
  bool Right = false;
  std::function<std::string(const model::TNetObject&)> Cell;
};

TTableColumn GridColumn(model::TDeviceColumn column, const model::TFormatSettings& settings) {
  const auto& info = model::GetColumnInfo(column);
  return {std::string(info.Caption), info.Alignment == model::TColumnAlignment::Right,
          [column, settings](const model::TNetObject& device) {
            // The grid shows liveness as an image; the table says it in words.
            return column == model::TDeviceColumn::Alive
                       ? std::string(device.ALive ? "yes" : "no")
                       : model::CellText(device, column, settings);
          }};
}

void PrintTable(std::ostream& out, const std::vector<model::TNetObject>& devices,
                const std::vector<TTableColumn>& columns) {
  std::vector<TTextColumn> captions;
  for (const auto& column : columns)
    captions.push_back({column.Caption, column.Right});
  std::vector<std::vector<std::string>> rows;
  for (const auto& device : devices) {
    std::vector<std::string> row;
    for (const auto& column : columns)
      row.push_back(column.Cell(device));
    rows.push_back(std::move(row));
  }
  PrintTextTable(out, captions, rows);
}

} // namespace

void PrintDeviceTable(std::ostream& out, const std::vector<model::TNetObject>& devices) {
  const model::TFormatSettings settings = model::UserFormatSettings();
  std::vector<TTableColumn> columns;
  for (int index = 0; index < model::kDeviceColumnCount; ++index) {
    const auto column = *model::DeviceColumnFromIndex(index);
    if (model::GetColumnInfo(column).Visible)
      columns.push_back(GridColumn(column, settings));
  }
  PrintTable(out, devices, columns);
}

void PrintDeepDeviceTable(std::ostream& out, const std::vector<model::TNetObject>& devices) {
  using enum model::TDeviceColumn;
  const model::TFormatSettings settings = model::UserFormatSettings();
  std::vector<TTableColumn> columns;
  for (const auto column : {Alive, IPv4Address, Name, Domain, User, OS, Description, Vendor, Model,
                            CPU, Memory, SystemUpTime})
    columns.push_back(GridColumn(column, settings));
  columns.push_back({"Server Type", false, [](const model::TNetObject& device) {
                       return model::ServerTypeToStr(device.Flags);
                     }});
  PrintTable(out, devices, columns);
}

void PrintDeviceJson(std::ostream& out, const std::vector<model::TNetObject>& devices) {
  out << "[";
  bool first = true;
  for (const auto& d : devices) {
    out << (first ? "\n" : ",\n");
    first = false;
    const std::vector<std::pair<const char*, std::string>> fields = {
        {"Alive", d.ALive ? "true" : "false"},
        {"Timestamp", JsonDayCount(d.Timestamp)},
        {"IPv4", JsonString(d.IPv4Address)},
        {"IPv6", JsonString(d.IPv6Address)},
        {"MAC", JsonString(d.MACAddress)},
        {"NIC", JsonString(d.MACVendor)},
        {"Name", JsonString(d.Name)},
        {"MachineName", JsonString(d.MachineName)},
        {"Domain", JsonString(d.Domain)},
        {"User", JsonString(d.User)},
        {"OS", JsonString(d.OS)},
        {"InstallDate", JsonDayCount(d.InstallDate)},
        {"Model", JsonString(d.Model)},
        {"Vendor", JsonString(d.Vendor)},
        {"BIOS", JsonString(d.BIOS)},
        {"UUID", JsonString(d.UUID)},
        {"IDNumber", JsonString(d.IDNumber)},
        {"CPUCount", std::to_string(d.CPUCount)},
        {"CPU", JsonString(d.CPU)},
        {"CPUFreq", std::to_string(d.CPUFreq)},
        {"Memory", std::to_string(d.Memory)},
        {"Flags", std::to_string(d.Flags)},
        {"ServerType", JsonString(model::ServerTypeToStr(d.Flags))},
        {"SNMP", d.SNMP ? "true" : "false"},
        {"WMI", d.WMI ? "true" : "false"},
        {"SystemUpTime", std::to_string(d.SystemUpTime)},
        {"RemoteTime", JsonDayCount(d.RemoteTime)},
        {"Description", JsonString(d.Desc)},
        {"Ports", JsonString(d.TCPPorts)},
        {"Location", JsonString(d.Location)},
        {"Contact", JsonString(d.Contact)},
        {"ICMP", std::to_string(d.PingTime)},
        {"ARP", std::to_string(d.ARPTime)},
        {"NB", std::to_string(d.NBTime)},
        {"PS", std::to_string(d.PSTime)},
    };
    out << "  {";
    for (std::size_t i = 0; i < fields.size(); ++i)
      out << (i > 0 ? ", " : "") << '"' << fields[i].first << "\": " << fields[i].second;
    out << "}";
  }
  out << (first ? "]\n" : "\n]\n");
}

} // namespace ostrel::cli
