#include "cli/DeviceTable.h"

#include "core/model/DeviceColumn.h"
#include "core/model/FormatSettings.h"

#include <fmt/format.h>

#include <ostream>
#include <string>
#include <utility>

namespace ostrel::cli {
namespace {

// Display width in characters: UTF-8 continuation bytes do not count.
std::size_t TextWidth(const std::string& text) {
  std::size_t width = 0;
  for (const char c : text)
    width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return width;
}

// Control characters would break the table's lines; a line break in a value becomes a blank.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      c = ' ';
  }
  return text;
}

std::string JsonDayCount(model::TDateTime value) {
  return fmt::format("{:.9f}", value.Value);
}

} // namespace

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
    case '"':
      quoted += "\\\"";
      break;
    case '\\':
      quoted += "\\\\";
      break;
    case '\n':
      quoted += "\\n";
      break;
    case '\r':
      quoted += "\\r";
      break;
    case '\t':
      quoted += "\\t";
      break;
    default:
      if (static_cast<unsigned char>(c) < 0x20)
        quoted += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
      else
        quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

void PrintDeviceTable(std::ostream& out, const std::vector<model::TNetObject>& devices) {
  const model::TFormatSettings settings = model::UserFormatSettings();
  std::vector<model::TDeviceColumn> columns;
  for (int index = 0; index < model::kDeviceColumnCount; ++index) {
    const auto column = *model::DeviceColumnFromIndex(index);
    if (model::GetColumnInfo(column).Visible)
      columns.push_back(column);
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> header;
  for (const auto column : columns)
    header.emplace_back(model::GetColumnInfo(column).Caption);
  rows.push_back(std::move(header));
  for (const auto& device : devices) {
    std::vector<std::string> row;
    for (const auto column : columns) {
      // The grid shows liveness as an image; the table says it in words.
      row.push_back(column == model::TDeviceColumn::Alive
                        ? std::string(device.ALive ? "yes" : "no")
                        : OneLine(model::CellText(device, column, settings)));
    }
    rows.push_back(std::move(row));
  }
  std::vector<std::size_t> widths(columns.size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], TextWidth(row[i]));
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const bool right =
          model::GetColumnInfo(columns[i]).Alignment == model::TColumnAlignment::Right;
      const std::string padding(widths[i] - TextWidth(row[i]), ' ');
      if (i > 0)
        line += "  ";
      line += right ? padding + row[i] : row[i] + padding;
    }
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    out << line << '\n';
  }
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
