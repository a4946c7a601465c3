#include "core/remote/Wmi.h"

#include "core/settings/SameText.h"

#include <algorithm>
#include <exception>

namespace ostrel::remote {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool StartsWithSelect(std::string_view query) {
  constexpr std::string_view kSelect = "SELECT";
  return query.size() >= kSelect.size() &&
         settings::SameText(query.substr(0, kSelect.size()), kSelect);
}

} // namespace

bool WMIConnect(os::IWmiLocator& locator, const std::string& machine, const std::string& user,
                const std::string& password, const std::string& nameSpace,
                std::unique_ptr<os::IWmiServices>& services) {
  services.reset();
  try {
    services = locator.ConnectServer(machine, user, password, nameSpace);
  } catch (const std::exception&) {
    services.reset();
  }
  return services != nullptr;
}

int WMIQuery(os::IWmiServices* services, const std::string& query, os::TInstances& instances) {
  instances.clear();
  if (services == nullptr)
    return -1;
  instances = StartsWithSelect(query) ? services->ExecQuery(query) : services->InstancesOf(query);
  return static_cast<int>(instances.size());
}

std::string WMIGetValue(const os::TInstances& instances, std::string_view name,
                        std::size_t objectIndex, std::size_t elementIndex) {
  if (objectIndex >= instances.size())
    return {};
  for (const auto& property : instances[objectIndex]) {
    if (!settings::SameText(property.Name, name))
      continue;
    std::string_view value = property.Value;
    if (value.find('|') != std::string_view::npos) {
      std::size_t piece = 0;
      std::string_view chosen;
      std::size_t start = 0;
      while (start <= value.size()) {
        const auto end = std::min(value.find('|', start), value.size());
        if (end > start) {
          if (piece == elementIndex) {
            chosen = value.substr(start, end - start);
            break;
          }
          ++piece;
        }
        start = end + 1;
      }
      value = chosen;
    }
    return std::string(TrimBlanks(value));
  }
  return {};
}

void WMIDisconnect(std::unique_ptr<os::IWmiServices>& services) noexcept {
  services.reset();
}

} // namespace ostrel::remote
