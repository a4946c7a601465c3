#include "core/discovery/directory/ADObject.h"

#include "core/discovery/directory/DirectoryValues.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace ostrel::discovery {

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0)
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0)
    text.remove_suffix(1);
  return text;
}

// The value of "key = value" in the lines of text (ini style, [section] given or any section).
std::string IniValue(std::string_view text, std::string_view section, std::string_view key) {
  std::istringstream lines{std::string(text)};
  std::string line;
  std::string current;
  while (std::getline(lines, line)) {
    std::string_view view = Trim(line);
    if (view.empty() || view.front() == '#' || view.front() == ';')
      continue;
    if (view.front() == '[') {
      current = std::string(Trim(view.substr(1, view.find(']') - 1)));
      continue;
    }
    const auto equals = view.find('=');
    if (equals == std::string_view::npos)
      continue;
    if ((section.empty() || settings::SameText(current, section)) &&
        settings::SameText(Trim(view.substr(0, equals)), key))
      return std::string(Trim(view.substr(equals + 1)));
  }
  return {};
}

} // namespace

TADProperty FindADProperty(const TADObject& object, std::string_view name) {
  for (const auto& property : object.Props)
    if (settings::SameText(property.Name, name))
      return property;
  return {};
}

std::string GetADObjectName(const TADObject& object) {
  std::string name = FindADProperty(object, "cn").Value;
  return name.empty() ? FindADProperty(object, "name").Value : name;
}

std::string GetADObjectDN(const TADObject& object) {
  return FindADProperty(object, "distinguishedName").Value;
}

std::string GetADObjectIP(const TADObject& object) {
  for (const auto& property : object.Props)
    if (settings::SameText(property.Name, "NetAddresses") && property.Value.starts_with("IP:"))
      return property.Value.substr(3, 255);
  return {};
}

model::TNetObject
ComputerToNetObject(const TADObject& computer, const TADObject& domain,
                    const std::function<std::string(const std::string&)>& shortenOSName) {
  model::TNetObject record;
  record.MachineName = Upper(GetADObjectName(computer));
  record.Desc = FindADProperty(computer, "description").Value;
  record.Domain = Upper(GetADObjectName(domain));
  record.Model = FindADProperty(computer, "Model").Value;
  record.CPU = FindADProperty(computer, "Processor").Value;
  const auto count = ReadLargeInteger(FindADProperty(computer, "ProcessorCount").Value);
  record.CPUCount = static_cast<std::uint8_t>(count.value_or(0) & 0xFF);
  record.Memory = MemorySizeToMB(FindADProperty(computer, "MemorySize").Value);
  record.UUID = FindADProperty(computer, "ComputerID").Value;
  const std::string os =
      std::string(Trim(FindADProperty(computer, "operatingSystem").Value + " " +
                       FindADProperty(computer, "operatingSystemServicePack").Value));
  record.OS = os.empty() || !shortenOSName ? os : shortenOSName(os);
  return record;
}

std::string DefaultDirectoryDomain(std::string_view krb5Conf, std::string_view sssdConf,
                                   std::string_view resolvConf) {
  if (std::string realm = IniValue(krb5Conf, "libdefaults", "default_realm"); !realm.empty())
    return realm;
  std::string domains = IniValue(sssdConf, "sssd", "domains");
  if (const auto comma = domains.find(','); comma != std::string::npos)
    domains.resize(comma);
  if (std::string domain(Trim(domains)); !domain.empty())
    return domain;
  std::istringstream lines{std::string(resolvConf)};
  std::string line;
  std::string fallback;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string keyword;
    std::string first;
    words >> keyword >> first;
    if (keyword == "search" && !first.empty())
      return first;
    if (keyword == "domain" && !first.empty() && fallback.empty())
      fallback = first;
  }
  return fallback;
}

} // namespace ostrel::discovery
