#include "core/inventory/StoredRecord.h"

#include "core/devices/DeviceFile.h"

namespace ostrel::inventory {

std::string BoundedText(std::string_view text, std::size_t limit) {
  if (text.size() <= limit)
    return std::string(text);
  std::size_t end = limit;
  // Step back over continuation bytes to the start of the cut sequence.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return std::string(text.substr(0, end));
}

model::TNetObject BoundedDevice(model::TNetObject device) {
  for (std::string* text :
       {&device.Name, &device.MachineName, &device.Domain, &device.User, &device.OS,
        &device.IPv4Address, &device.IPv6Address, &device.MACAddress, &device.MACVendor,
        &device.Desc, &device.Model, &device.BIOS, &device.CPU, &device.UUID, &device.IDNumber,
        &device.TCPPorts, &device.Contact, &device.Location, &device.Vendor})
    *text = BoundedText(*text);
  return device;
}

std::string StoredRecordText(const model::TNetObject& device) {
  return devices::FormatDeviceLine(device);
}

model::TNetObject DeviceFromStoredRecord(std::string_view text) {
  std::string file(devices::kDeviceFileHeader);
  file += "\r\n";
  file += text;
  auto parsed = devices::ParseDeviceFile(file, 1);
  if (parsed.empty())
    return {};
  return std::move(parsed.front());
}

std::vector<model::TNetObject>
DevicesFromStoredRecords(const std::vector<std::string_view>& texts) {
  std::size_t size = devices::kDeviceFileHeader.size() + 2;
  for (const auto text : texts)
    size += text.size() + 2;
  std::string file;
  file.reserve(size);
  file += devices::kDeviceFileHeader;
  file += "\r\n";
  for (const auto text : texts) {
    file += text;
    file += "\r\n";
  }
  auto parsed = devices::ParseDeviceFile(file, texts.size());
  if (parsed.size() == texts.size())
    return parsed;
  // A record the reader skipped as blank: read them one by one to keep them in step.
  parsed.clear();
  for (const auto text : texts)
    parsed.push_back(DeviceFromStoredRecord(text));
  return parsed;
}

} // namespace ostrel::inventory
