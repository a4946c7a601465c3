#include "core/remote/RegistryProbes.h"

#include "core/remote/SystemText.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <vector>

namespace ostrel::remote {

namespace {

constexpr const char* kComputerNameKey =
    "SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName";
constexpr const char* kNtVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char* kVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
constexpr const char* kBiosKey = "HARDWARE\\DESCRIPTION\\System\\BIOS";
constexpr const char* kAcpiKey = "SYSTEM\\CurrentControlSet\\Enum\\ACPI";

// Lookups of one SID: the first try and up to ten repeats while the host gives no name.
constexpr int kLookupAttempts = 11;
constexpr std::uint32_t kNoneMapped = 1332;
constexpr std::size_t kMaxSubAuthorities = 8;

// A registry text, trimmed; empty when the value is missing.
std::string ReadText(os::IRegistryHive& hive, const std::string& key, const std::string& value) {
  return TrimText(hive.ReadString(key, value).value_or(std::string()));
}

std::string JoinWithBlank(const std::string& first, const std::string& second) {
  return TrimText(first + " " + second);
}

// The FriendlyName of the first ACPI device of class "Processor".
std::string FindAcpiProcessor(os::IRegistryHive& hive) {
  const auto devices = hive.EnumKeys(kAcpiKey);
  if (!devices)
    return {};
  for (const auto& device : *devices) {
    const std::string deviceKey = std::string(kAcpiKey) + "\\" + device;
    const auto instances = hive.EnumKeys(deviceKey);
    if (!instances)
      continue;
    for (const auto& instance : *instances) {
      const std::string key = deviceKey + "\\" + instance;
      if (settings::SameText(ReadText(hive, key, "Class"), "Processor"))
        return ReadText(hive, key, "FriendlyName");
    }
  }
  return {};
}

template <typename T> std::optional<T> ParseNumber(std::string_view text, int base) {
  T value{};
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc{} || stop != end)
    return std::nullopt;
  return value;
}

} // namespace

model::TDateTime InstallDateFromUnixSeconds(std::uint32_t seconds) {
  return model::TDateTime::FromTimePoint(std::chrono::system_clock::time_point(
      std::chrono::seconds(static_cast<std::int64_t>(seconds))));
}

bool GetRemoteSystemInfo(os::IRemoteRegistry& registry, const std::string& host,
                         TRemoteSystemInfo& info) {
  info = {};
  const auto hive = registry.Connect(host, os::TRegistryHive::LocalMachine);
  if (hive == nullptr)
    return false;
  bool anyKey = false;
  auto open = [&](const char* key) {
    const bool opened = hive->OpenKey(key);
    anyKey = anyKey || opened;
    return opened;
  };

  if (open(kComputerNameKey))
    info.ComputerName = ReadText(*hive, kComputerNameKey, "ComputerName");
  if (open(kNtVersionKey)) {
    if (const auto seconds = hive->ReadDword(kNtVersionKey, "InstallDate"))
      info.InstallDate = InstallDateFromUnixSeconds(*seconds);
    info.OS = JoinWithBlank(ReadText(*hive, kNtVersionKey, "ProductName"),
                            ReadText(*hive, kNtVersionKey, "CSDVersion"));
  }
  if (info.OS.empty() && open(kVersionKey))
    info.OS = JoinWithBlank(ReadText(*hive, kVersionKey, "Version"),
                            ReadText(*hive, kVersionKey, "SubVersionNumber"));
  if (open(kProcessorKey)) {
    info.CPU = ReadText(*hive, kProcessorKey, "ProcessorNameString");
    if (info.CPU.empty())
      info.CPU = ReadText(*hive, kProcessorKey, "Identifier");
  }
  if (open(kBiosKey)) {
    info.BIOS = JoinWithBlank(ReadText(*hive, kBiosKey, "BIOSVendor"),
                              ReadText(*hive, kBiosKey, "BIOSVersion"));
    info.Model = ReadText(*hive, kBiosKey, "SystemProductName");
    info.Vendor = ReadText(*hive, kBiosKey, "SystemManufacturer");
  }
  if (info.CPU.empty() && open(kAcpiKey))
    info.CPU = FindAcpiProcessor(*hive);
  return anyKey;
}

std::optional<std::string> UserHiveSid(std::string_view keyName) {
  if (keyName.size() < 2 || (keyName[0] != 'S' && keyName[0] != 's') || keyName[1] != '-')
    return std::nullopt;
  std::vector<std::string_view> parts;
  std::string_view rest = keyName.substr(2);
  for (;;) {
    const auto dash = rest.find('-');
    parts.push_back(rest.substr(0, dash));
    if (dash == std::string_view::npos)
      break;
    rest = rest.substr(dash + 1);
  }
  // Revision, authority and at least two sub-authorities.
  if (parts.size() < 4)
    return std::nullopt;
  const auto authority = ParseNumber<std::uint32_t>(parts[1], 16);
  if (!authority)
    return std::nullopt;
  std::string sid = "S-1-" + std::to_string(*authority);
  const std::size_t count = std::min(parts.size() - 2, kMaxSubAuthorities);
  for (std::size_t i = 0; i < count; ++i) {
    const auto subAuthority = ParseNumber<std::uint32_t>(parts[2 + i], 10);
    if (!subAuthority)
      return std::nullopt;
    sid += "-" + std::to_string(*subAuthority);
  }
  return sid;
}

std::string GetRemoteInteractiveUser(os::IRemoteRegistry& registry, const std::string& host) {
  const auto hive = registry.Connect(host, os::TRegistryHive::Users);
  if (hive == nullptr)
    return {};
  const auto keys = hive->EnumKeys("");
  if (!keys)
    return {};
  std::string user;
  for (const auto& key : *keys) {
    if (settings::SameText(key, ".default") || key.find("Classes") != std::string::npos)
      continue;
    const auto sid = UserHiveSid(key);
    if (!sid)
      continue;
    for (int attempt = 0; attempt < kLookupAttempts; ++attempt) {
      std::string name;
      std::string domain;
      const std::uint32_t status = registry.LookupAccountSid(host, *sid, name, domain);
      if (status == os::kNetSuccess && !name.empty()) {
        user = name;
        break;
      }
      if (status == kNoneMapped)
        break;
    }
  }
  return user;
}

} // namespace ostrel::remote
