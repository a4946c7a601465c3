#include "platform/linux/ProcArpCache.h"

#include "core/probes/AddressText.h"

#include <fstream>
#include <sstream>

namespace ostrel::platform::linux_os {

namespace {

bool ReadMac(const std::string& text, std::vector<std::uint8_t>& mac) {
  mac.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find(':', at);
    const std::string part =
        text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (part.empty() || part.size() > 2 ||
        part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    mac.push_back(static_cast<std::uint8_t>(std::stoul(part, nullptr, 16)));
    if (end == std::string::npos)
      break;
    at = end + 1;
  }
  return !mac.empty() && mac.size() <= 8;
}

} // namespace

std::vector<os::TArpCacheRow> ParseProcNetArp(std::string_view text) {
  std::vector<os::TArpCacheRow> rows;
  std::istringstream lines{std::string(text)};
  std::string line;
  bool header = true;
  while (std::getline(lines, line)) {
    if (header) {
      header = false;
      continue;
    }
    std::istringstream fields(line);
    std::string address;
    std::string type;
    std::string flags;
    std::string mac;
    if (!(fields >> address >> type >> flags >> mac))
      continue;
    os::TArpCacheRow row;
    if (!probes::TryParseDottedIPv4(address, row.Address) || !ReadMac(mac, row.Mac))
      continue;
    unsigned long flagValue = 0;
    try {
      flagValue = std::stoul(flags, nullptr, 16);
    } catch (const std::exception&) {
      continue;
    }
    row.Invalid = (flagValue & 0x2U) == 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<os::TArpCacheRow> TProcArpCache::ReadArpCache() {
  std::ifstream file(FPath);
  if (!file)
    return {};
  std::ostringstream text;
  text << file.rdbuf();
  return ParseProcNetArp(text.str());
}

} // namespace ostrel::platform::linux_os
