#include "core/devices/DeviceFile.h"

#include "core/devices/CsvFields.h"
#include "core/devices/NetObjectMerge.h"
#include "core/io/SafeFile.h"
#include "core/net/IPv4.h"
#include "core/net/IPv6.h"
#include "core/net/IntegerText.h"
#include "core/text/Utf8.h"
#include "core/text/Windows1252.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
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

// A day count that is no number (NaN, infinite) is written as 0, "not known", as it reads.
std::string DayCountText(model::TDateTime value) {
  return fmt::format("{:.9f}", std::isfinite(value.Value) ? value.Value : 0.0);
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
  if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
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

// The header names the reader knows, and where the header has them.
enum class TName : std::size_t {
  Timestamp,
  IPv4,
  IPAddress,
  IPv6,
  MAC,
  MACAddress,
  NIC,
  Name,
  MachineName,
  Domain,
  User,
  OS,
  InstallDate,
  Model,
  Vendor,
  BIOS,
  UUID,
  IDNumber,
  CPUCount,
  CPU,
  CPUFreq,
  Memory,
  Flags,
  SystemUpTime,
  RemoteTime,
  Description,
  Ports,
  Location,
  Contact,
  ICMP,
  ARP,
  NB,
  PS,
  Count
};
constexpr auto kNameCount = static_cast<std::size_t>(TName::Count);

constexpr std::array<std::string_view, kNameCount> kNames = {
    "Timestamp",   "IPv4",        "IP Address",  "IPv6",     "MAC",     "MAC Address",
    "NIC",         "Name",        "MachineName", "Domain",   "User",    "OS",
    "InstallDate", "Model",       "Vendor",      "BIOS",     "UUID",    "IDNumber",
    "CPUCount",    "CPU",         "CPUFreq",     "Memory",   "Flags",   "SystemUpTime",
    "RemoteTime",  "Description", "Ports",       "Location", "Contact", "ICMP",
    "ARP",         "NB",          "PS"};

// Field positions of a header, found field by field: only the known names are kept, so a header
// of any length costs no more than the names it shares with the format.
class THeader {
public:
  THeader() { FPositions.fill(-1); }

  void Note(std::size_t index, const TCsvField& field) {
    if (index > static_cast<std::size_t>(std::numeric_limits<int>::max()))
      return;
    // Names are short: a long field is no name of ours and is not copied.
    if (field.Raw.size() > 32)
      return;
    const std::string name = field.Text();
    for (std::size_t i = 0; i < kNameCount; ++i) {
      if (FPositions[i] < 0 && SameTextIgnoringCase(name, kNames[i])) {
        FPositions[i] = static_cast<int>(index);
        FLast = std::max(FLast, static_cast<int>(index));
      }
    }
  }

  // Position of the first of the names present, or -1.
  [[nodiscard]] int Find(std::initializer_list<TName> names) const {
    for (const TName name : names) {
      if (FPositions[static_cast<std::size_t>(name)] >= 0)
        return FPositions[static_cast<std::size_t>(name)];
    }
    return -1;
  }
  // The highest position of a known name, or -1.
  [[nodiscard]] int Last() const { return FLast; }

private:
  std::array<int, kNameCount> FPositions{};
  int FLast = -1;
};

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::string FormatDeviceLine(const model::TNetObject& device) {
  // The file is UTF-8: a malformed byte (a name from the network) becomes U+FFFD, or the
  // reader would take the whole file for Windows-1252 and garble every other character.
  auto text = [](const std::string& value) { return SpreadsheetCell(value, kSeparator); };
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

std::vector<model::TNetObject> ParseDeviceFile(std::string_view text, std::size_t maxDevices) {
  std::vector<model::TNetObject> devices;
  TCsvReader reader(text, kSeparator);
  THeader header;
  if (!reader.NextRecord(
          [&header](std::size_t index, const TCsvField& field) { header.Note(index, field); }))
    return devices;
  const int timestamp = header.Find({TName::Timestamp});
  const int ipv4 = header.Find({TName::IPv4, TName::IPAddress});
  const int ipv6 = header.Find({TName::IPv6});
  const int mac = header.Find({TName::MAC, TName::MACAddress});
  const int nic = header.Find({TName::NIC});
  const int name = header.Find({TName::Name});
  const int machineName = header.Find({TName::MachineName});
  const int domain = header.Find({TName::Domain});
  const int user = header.Find({TName::User});
  const int os = header.Find({TName::OS});
  const int installDate = header.Find({TName::InstallDate});
  const int modelField = header.Find({TName::Model});
  const int vendor = header.Find({TName::Vendor});
  const int bios = header.Find({TName::BIOS});
  const int uuid = header.Find({TName::UUID});
  const int idNumber = header.Find({TName::IDNumber});
  const int cpuCount = header.Find({TName::CPUCount});
  const int cpu = header.Find({TName::CPU});
  const int cpuFreq = header.Find({TName::CPUFreq});
  const int memory = header.Find({TName::Memory});
  const int flags = header.Find({TName::Flags});
  const int upTime = header.Find({TName::SystemUpTime});
  const int remoteTime = header.Find({TName::RemoteTime});
  const int description = header.Find({TName::Description});
  const int ports = header.Find({TName::Ports});
  const int location = header.Find({TName::Location});
  const int contact = header.Find({TName::Contact});
  const int icmp = header.Find({TName::ICMP});
  const int arp = header.Find({TName::ARP});
  const int nb = header.Find({TName::NB});
  const int ps = header.Find({TName::PS});

  // Only the fields the header names are kept; the others of a line are skipped.
  const std::size_t kept = static_cast<std::size_t>(header.Last() + 1);
  std::vector<std::string> fields(kept);
  bool blank = true;
  auto keep = [&](std::size_t index, const TCsvField& field) {
    if (!IsBlank(field.Raw))
      blank = false;
    if (index < kept)
      fields[index] = field.Text();
  };
  for (;;) {
    for (auto& value : fields)
      value.clear();
    blank = true;
    if (!reader.NextRecord(keep))
      break;
    // A line without any text (an empty line, blanks, bare separators) is no device.
    if (blank)
      continue;
    if (devices.size() >= maxDevices)
      throw EDeviceFileError(fmt::format("The device list holds more than {} devices; this "
                                         "program does not open a list that long.",
                                         maxDevices));
    auto field = [&fields](int index) -> const std::string& {
      static const std::string kEmpty;
      if (index < 0 || static_cast<std::size_t>(index) >= fields.size())
        return kEmpty;
      return fields[static_cast<std::size_t>(index)];
    };
    auto textOf = [&field](int index) { return UnguardFormula(field(index)); };
    model::TNetObject device;
    model::ClearNetObject(device);
    device.Timestamp.Value = ReadDayCount(field(timestamp));
    device.InstallDate.Value = ReadDayCount(field(installDate));
    device.RemoteTime.Value = ReadDayCount(field(remoteTime));
    device.IPv4Address = textOf(ipv4);
    if (net::IsIPv4(device.IPv4Address))
      device.IPv4 = net::StrToIPv4(device.IPv4Address);
    device.IPv6Address = textOf(ipv6);
    if (net::IsIPv6(device.IPv6Address))
      device.IPv6 = net::StrToIPv6(device.IPv6Address);
    device.MACAddress = textOf(mac);
    device.MACVendor = textOf(nic);
    device.Name = textOf(name);
    device.MachineName = textOf(machineName);
    device.Domain = textOf(domain);
    device.User = textOf(user);
    device.OS = textOf(os);
    device.Model = textOf(modelField);
    device.Vendor = textOf(vendor);
    device.BIOS = textOf(bios);
    device.UUID = textOf(uuid);
    device.IDNumber = textOf(idNumber);
    device.CPU = textOf(cpu);
    device.Desc = textOf(description);
    device.TCPPorts = textOf(ports);
    device.Location = textOf(location);
    device.Contact = textOf(contact);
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
    return text::ValidUtf8(bytes.substr(3));
  std::string text;
  if (bytes.starts_with("\xFF\xFE")) {
    text::AppendUtf16(text, bytes.substr(2), false);
    return text;
  }
  if (bytes.starts_with("\xFE\xFF")) {
    text::AppendUtf16(text, bytes.substr(2), true);
    return text;
  }
  if (text::IsValidUtf8(bytes))
    return std::string(bytes);
  return text::Windows1252ToUtf8(bytes);
}

std::vector<model::TNetObject> LoadDeviceFile(const std::filesystem::path& path) {
  std::string bytes;
  try {
    bytes = io::ReadFileLimited(path, kMaxDeviceFileBytes);
  } catch (const io::EFileError& error) {
    if (error.Step() == io::EFileError::TStep::TooLarge)
      throw EDeviceFileError(fmt::format("Cannot open file \"{}\". It is larger than {} MiB, the "
                                         "most this program reads as a device list.",
                                         path.string(), kMaxDeviceFileBytes >> 20));
    throw EDeviceFileError(fmt::format(
        "Cannot {} file \"{}\". {}", error.Step() == io::EFileError::TStep::Open ? "open" : "read",
        path.string(), error.Reason()));
  }
  try {
    return ParseDeviceFile(DecodeDeviceFileBytes(bytes));
  } catch (const EDeviceFileError& error) {
    throw EDeviceFileError(fmt::format("Cannot open file \"{}\". {}", path.string(), error.what()));
  }
}

void SaveDeviceFile(const std::filesystem::path& path,
                    const std::vector<model::TNetObject>& devices) {
  const std::string content = FormatDeviceFile(devices);
  try {
    io::ReplaceFile(path, content);
  } catch (const io::EFileError& error) {
    throw EDeviceFileError(
        fmt::format("Cannot {} file \"{}\". {}",
                    error.Step() == io::EFileError::TStep::Create ? "create" : "write",
                    path.string(), error.Reason()));
  }
}

} // namespace ostrel::devices
