#include "core/devices/DeviceFile.h"

#include "core/devices/CsvFields.h"
#include "core/devices/NetObjectMerge.h"
#include "core/net/IPv4.h"
#include "core/net/IPv6.h"
#include "core/net/IntegerText.h"
#include "core/text/Utf8.h"
#include "core/text/Windows1252.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::devices {
namespace {

constexpr char kSeparator = ';';

std::string DayCountText(model::TDateTime value) {
  return fmt::format("{:.9f}", value.Value);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

double ReadDayCount(const std::string& field) {
  const std::string_view text = TrimBlanks(field);
  double value = 0.0;
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end)
    return 0.0;
  return value;
}

template <typename T> T ReadInteger(const std::string& field, T fallback) {
  const auto value = net::TryStrToInt(field);
  if (!value || *value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      *value > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
    return fallback;
  return static_cast<T>(*value);
}

// Field positions of a header, by the names of the file format.
class THeader {
public:
  explicit THeader(const std::vector<std::string>& names) : FNames(names) {}

  // Position of the first of the names present, or -1.
  [[nodiscard]] int Find(std::initializer_list<std::string_view> names) const {
    for (const auto name : names) {
      for (std::size_t i = 0; i < FNames.size(); ++i) {
        if (SameTextIgnoringCase(FNames[i], name))
          return static_cast<int>(i);
      }
    }
    return -1;
  }

private:
  std::vector<std::string> FNames;
};

void AppendUtf16(std::string& out, std::string_view bytes, bool bigEndian) {
  auto unitAt = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<char32_t>((first << 8) | second)
                     : static_cast<char32_t>((second << 8) | first);
  };
  constexpr char32_t kReplacement = 0xFFFD;
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {
    const char32_t unit = unitAt(i);
    i += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        const char32_t low = unitAt(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          text::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
      }
      text::AppendUtf8(out, kReplacement);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      text::AppendUtf8(out, kReplacement);
    } else {
      text::AppendUtf8(out, unit);
    }
  }
  if (i < bytes.size())
    text::AppendUtf8(out, kReplacement);
}

std::string SystemReason(int error) {
  return std::strerror(error);
}

} // namespace

std::string FormatDeviceLine(const model::TNetObject& device) {
  auto text = [](const std::string& value) { return QuoteField(value, kSeparator); };
  return fmt::format(
      "{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{};{"
      "}",
      DayCountText(device.Timestamp), text(device.IPv4Address), text(device.IPv6Address),
      text(device.MACAddress), text(device.MACVendor), text(device.Name), text(device.MachineName),
      text(device.Domain), text(device.User), text(device.OS), DayCountText(device.InstallDate),
      text(device.Model), text(device.Vendor), text(device.BIOS), text(device.UUID),
      text(device.IDNumber), unsigned{device.CPUCount}, text(device.CPU), device.CPUFreq,
      device.Memory, device.Flags, device.SystemUpTime, DayCountText(device.RemoteTime),
      text(device.Desc), text(device.TCPPorts), text(device.Location), text(device.Contact),
      device.PingTime, device.ARPTime, device.NBTime, device.PSTime);
}

std::string FormatDeviceFile(const std::vector<model::TNetObject>& devices) {
  std::string file(kDeviceFileHeader);
  file += "\r\n";
  for (const auto& device : devices) {
    file += FormatDeviceLine(device);
    file += "\r\n";
  }
  return file;
}

std::vector<model::TNetObject> ParseDeviceFile(std::string_view text) {
  auto records = SplitRecords(text, kSeparator);
  std::vector<model::TNetObject> devices;
  if (records.empty())
    return devices;
  const THeader header(records.front());
  const int timestamp = header.Find({"Timestamp"});
  const int ipv4 = header.Find({"IPv4", "IP Address"});
  const int ipv6 = header.Find({"IPv6"});
  const int mac = header.Find({"MAC", "MAC Address"});
  const int nic = header.Find({"NIC"});
  const int name = header.Find({"Name"});
  const int machineName = header.Find({"MachineName"});
  const int domain = header.Find({"Domain"});
  const int user = header.Find({"User"});
  const int os = header.Find({"OS"});
  const int installDate = header.Find({"InstallDate"});
  const int modelField = header.Find({"Model"});
  const int vendor = header.Find({"Vendor"});
  const int bios = header.Find({"BIOS"});
  const int uuid = header.Find({"UUID"});
  const int idNumber = header.Find({"IDNumber"});
  const int cpuCount = header.Find({"CPUCount"});
  const int cpu = header.Find({"CPU"});
  const int cpuFreq = header.Find({"CPUFreq"});
  const int memory = header.Find({"Memory"});
  const int flags = header.Find({"Flags"});
  const int upTime = header.Find({"SystemUpTime"});
  const int remoteTime = header.Find({"RemoteTime"});
  const int description = header.Find({"Description"});
  const int ports = header.Find({"Ports"});
  const int location = header.Find({"Location"});
  const int contact = header.Find({"Contact"});
  const int icmp = header.Find({"ICMP"});
  const int arp = header.Find({"ARP"});
  const int nb = header.Find({"NB"});
  const int ps = header.Find({"PS"});

  devices.reserve(records.size() - 1);
  for (std::size_t line = 1; line < records.size(); ++line) {
    const auto& fields = records[line];
    auto field = [&fields](int index) -> std::string {
      if (index < 0 || static_cast<std::size_t>(index) >= fields.size())
        return {};
      return fields[static_cast<std::size_t>(index)];
    };
    model::TNetObject device;
    model::ClearNetObject(device);
    device.Timestamp.Value = ReadDayCount(field(timestamp));
    device.InstallDate.Value = ReadDayCount(field(installDate));
    device.RemoteTime.Value = ReadDayCount(field(remoteTime));
    device.IPv4Address = field(ipv4);
    if (net::IsIPv4(device.IPv4Address))
      device.IPv4 = net::StrToIPv4(device.IPv4Address);
    device.IPv6Address = field(ipv6);
    if (net::IsIPv6(device.IPv6Address))
      device.IPv6 = net::StrToIPv6(device.IPv6Address);
    device.MACAddress = field(mac);
    device.MACVendor = field(nic);
    device.Name = field(name);
    device.MachineName = field(machineName);
    device.Domain = field(domain);
    device.User = field(user);
    device.OS = field(os);
    device.Model = field(modelField);
    device.Vendor = field(vendor);
    device.BIOS = field(bios);
    device.UUID = field(uuid);
    device.IDNumber = field(idNumber);
    device.CPU = field(cpu);
    device.Desc = field(description);
    device.TCPPorts = field(ports);
    device.Location = field(location);
    device.Contact = field(contact);
    device.CPUCount = ReadInteger<std::uint8_t>(field(cpuCount), 0);
    device.CPUFreq = ReadInteger<std::uint32_t>(field(cpuFreq), 0);
    device.Memory = ReadInteger<std::int64_t>(field(memory), 0);
    device.Flags = ReadInteger<std::uint32_t>(field(flags), 0);
    device.SystemUpTime = ReadInteger<std::int64_t>(field(upTime), 0);
    device.PingTime = ReadInteger<std::int32_t>(field(icmp), -1);
    device.ARPTime = ReadInteger<std::int64_t>(field(arp), -1);
    device.NBTime = ReadInteger<std::int64_t>(field(nb), -1);
    device.PSTime = ReadInteger<std::int64_t>(field(ps), -1);
    devices.push_back(std::move(device));
  }
  return devices;
}

std::string DecodeDeviceFileBytes(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF"))
    return std::string(bytes.substr(3));
  std::string text;
  if (bytes.starts_with("\xFF\xFE")) {
    AppendUtf16(text, bytes.substr(2), false);
    return text;
  }
  if (bytes.starts_with("\xFE\xFF")) {
    AppendUtf16(text, bytes.substr(2), true);
    return text;
  }
  if (text::IsValidUtf8(bytes))
    return std::string(bytes);
  return text::Windows1252ToUtf8(bytes);
}

std::vector<model::TNetObject> LoadDeviceFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw EDeviceFileError(
        fmt::format("Cannot open file \"{}\". {}", path.string(), SystemReason(errno)));
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad())
    throw EDeviceFileError(
        fmt::format("Cannot read file \"{}\". {}", path.string(), SystemReason(errno)));
  return ParseDeviceFile(DecodeDeviceFileBytes(bytes));
}

void SaveDeviceFile(const std::filesystem::path& path,
                    const std::vector<model::TNetObject>& devices) {
  const std::string content = FormatDeviceFile(devices);
  std::string temporary = path.string() + ".XXXXXX";
  auto fail = [&](const char* what, int error) {
    throw EDeviceFileError(
        fmt::format("Cannot {} file \"{}\". {}", what, path.string(), SystemReason(error)));
  };
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0)
    fail("create", errno);
  // The replacement keeps the permissions of the file it replaces.
  struct stat previous {};
  const mode_t mode = ::stat(path.c_str(), &previous) == 0 ? (previous.st_mode & 07777) : 0644;
  bool written = ::fchmod(fd, mode) == 0;
  std::size_t offset = 0;
  while (written && offset < content.size()) {
    const ssize_t count = ::write(fd, content.data() + offset, content.size() - offset);
    if (count < 0 && errno == EINTR)
      continue;
    written = count > 0;
    if (written)
      offset += static_cast<std::size_t>(count);
  }
  written = written && ::fsync(fd) == 0;
  const int error = errno;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int renameError = written ? errno : error;
    ::unlink(temporary.c_str());
    fail("write", renameError);
  }
}

} // namespace ostrel::devices
