#include "core/explorer/windows/RegistrySoftwareReader.h"

#include "core/explorer/windows/WmiReaderSupport.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace ostrel::explorer::windows {

namespace {

constexpr std::array<const char*, 2> kUninstallKeys{
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
};

int Part(std::string_view text, std::size_t at, std::size_t length) {
  if (at >= text.size())
    return 0;
  const std::string_view digits = text.substr(at, length);
  int value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return result.ec == std::errc() && result.ptr == digits.data() + digits.size() && value >= 0
             ? value
             : 0;
}

} // namespace

model::TDateTime InstallDateFromText(std::string_view text) {
  try {
    const model::TDateTime date =
        model::TDateTime::FromDate(Part(text, 0, 4), Part(text, 4, 2), Part(text, 6, 2));
    return date.IsValid() ? date : model::TDateTime{};
  } catch (const EOstrelError&) {
    return {};
  }
}

std::uint32_t TRegistrySoftwareReader::GetSoftware(const std::string& host,
                                                   os::TSoftware& software) {
  software.clear();
  const auto hive = FRegistry.Connect(host, os::TRegistryHive::LocalMachine);
  if (!hive)
    return kStatusServerUnavailable;
  std::size_t nativeCount = 0;
  for (const char* key : kUninstallKeys) {
    const bool wowView = key != kUninstallKeys.front();
    for (const auto& name : hive->EnumKeys(key).value_or(std::vector<std::string>{})) {
      const std::string path = std::string(key) + "\\" + name;
      os::TSoftwareRecord record;
      record.Name = hive->ReadString(path, "DisplayName").value_or("");
      if (record.Name.empty())
        continue;
      record.Version = hive->ReadString(path, "DisplayVersion").value_or("");
      record.Company = hive->ReadString(path, "Publisher").value_or("");
      record.InstallDate = InstallDateFromText(hive->ReadString(path, "InstallDate").value_or(""));
      const auto native = software.begin() + static_cast<std::ptrdiff_t>(nativeCount);
      if (wowView && std::find(software.begin(), native, record) != native)
        continue;
      software.push_back(std::move(record));
    }
    if (!wowView)
      nativeCount = software.size();
  }
  return 0;
}

} // namespace ostrel::explorer::windows
