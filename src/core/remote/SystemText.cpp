#include "core/remote/SystemText.h"

#include "core/model/TextHelpers.h"
#include "core/settings/SameText.h"

#include <fmt/format.h>

#include <array>
#include <span>
#include <utility>

namespace ostrel::remote {

namespace {

bool MatchesAt(std::string_view text, std::size_t position, std::string_view find) {
  if (text.size() - position < find.size())
    return false;
  return settings::SameText(text.substr(position, find.size()), find);
}

std::string ReplaceAll(std::string_view text,
                       std::span<const std::pair<std::string_view, std::string_view>> rules) {
  std::string result(text);
  for (const auto& [find, replace] : rules)
    result = ReplaceTextIgnoringCase(result, find, replace);
  return result;
}

// "Windows 10" or the server of the same version; the build, when known, names the release.
std::string NameOfVersion10(bool server, std::uint32_t build) {
  if (server) {
    if (build >= 26100)
      return "Windows Server 2025";
    if (build >= 20348)
      return "Windows Server 2022";
    if (build >= 17763)
      return "Windows Server 2019";
    return "Windows Server 2016";
  }
  return build >= 22000 ? "Windows 11" : "Windows 10";
}

std::string NameOfNt(std::uint32_t major, std::uint32_t minor, std::uint32_t serverType,
                     std::uint32_t build) {
  const bool server = (serverType & kServerTypeServerNt) != 0;
  const bool unix = (serverType & kServerTypeXenix) != 0;
  struct TRow {
    std::uint32_t Major;
    std::uint32_t Minor;
    std::string_view Client;
    std::string_view Server;
  };
  static constexpr std::array<TRow, 7> kRows = {{
      {6, 3, "Windows 8.1", "Windows Server 2012 R2"},
      {6, 2, "Windows 8", "Windows Server 2012"},
      {6, 1, "Windows 7", "Windows Server 2008 R2"},
      {6, 0, "Windows Vista", "Windows Server 2008"},
      {5, 2, "Windows XP Pro x64", "Windows Server 2003 R2"},
      {5, 1, "Windows XP", "Windows Server 2003"},
      {5, 0, "Windows 2000", "Windows Server 2000"},
  }};
  // A server that says it is a Unix server (Samba on every NAS) is one, whatever Windows
  // version it claims for compatibility; no Windows sets that bit.
  if (unix)
    return "Unix/Linux";
  if (major == 10)
    return NameOfVersion10(server, build);
  for (const auto& row : kRows) {
    if (row.Major == major && row.Minor == minor)
      return std::string(server ? row.Server : row.Client);
  }
  if (major == 4)
    return "Windows NT4";
  return fmt::format("Windows {}.{}", major, minor);
}

} // namespace

std::string TrimText(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ')
    ++first;
  std::size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
    --last;
  return std::string(text.substr(first, last - first));
}

std::string ReplaceTextIgnoringCase(std::string_view text, std::string_view find,
                                    std::string_view replace) {
  if (find.empty())
    return std::string(text);
  std::string result;
  result.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    if (MatchesAt(text, position, find)) {
      result += replace;
      position += find.size();
    } else {
      result += text[position++];
    }
  }
  return result;
}

std::string GetNetObjectHost(const model::TNetObject& device, bool preferName) {
  const std::string address = model::GetListItem(device.IPv4Address);
  if (preferName)
    return device.MachineName.empty() ? address : device.MachineName;
  return address.empty() ? device.MachineName : address;
}

std::string ServerNameOf(std::string_view host) {
  if (TrimText(host).empty())
    return "\\\\.";
  if (host.find('\\') != std::string_view::npos)
    return std::string(host);
  return "\\\\" + std::string(host);
}

std::string GetOSNameFromVersion(std::uint32_t platformId, std::uint32_t major, std::uint32_t minor,
                                 std::uint32_t serverType, std::uint32_t build) {
  switch (platformId) {
  case kPlatformIdNt:
    return NameOfNt(major, minor, serverType, build);
  case kPlatformIdOs2:
    if (major == 4 && minor == 0)
      return "Windows 9x/ME";
    if (major == 4 && minor == 10)
      return "Windows 98";
    if (major == 4 && minor == 90)
      return "Windows ME";
    return fmt::format("OS/2 {}.{}", major, minor);
  case kPlatformIdDos:
    return fmt::format("DOS {}.{}", major, minor);
  case kPlatformIdOsf:
    return fmt::format("OSF {}.{}", major, minor);
  case kPlatformIdVms:
    return fmt::format("VMS {}.{}", major, minor);
  default:
    return {};
  }
}

std::string ShortenOSName(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kRules = {{
      {"Service Pack ", "SP"},
      {"Standard", "Std"},
      {"Professional", "Pro"},
      {"Enterprise", "Ent"},
      {"Edition", ""},
      {"(R)", ""},
      {"NULL", ""},
      {"\xC2\xAE", ""}, // the registered sign
      {"(TM)", " "},
      {"Microsoft", ""},
      {"Seven", "7"},
  }};
  return TrimText(model::CollapseSpaces(ReplaceAll(text, kRules)));
}

std::string CleanCPUName(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kRules = {{
      {"(R)", ""},
      {"(TM)", " "},
      {"Genuine", ""},
      {"Procesor", ""},
      {"Processor", ""},
      {"Technology", ""},
      {"CPU", ""},
      {"@", ""},
  }};
  return model::CollapseSpaces(TrimText(ReplaceAll(text, kRules)));
}

} // namespace ostrel::remote
