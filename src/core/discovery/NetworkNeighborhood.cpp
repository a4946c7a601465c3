#include "core/discovery/NetworkNeighborhood.h"

#include "core/settings/SameText.h"

namespace ostrel::discovery {

void TNetworkNeighborhood::Refresh() {
  FData.clear();
  try {
    FData = FSource();
  } catch (const ECannotFindNetwork&) {
    throw;
  } catch (const std::exception& error) {
    throw ECannotFindNetwork(error.what());
  }
}

TNetworkWorkgroup TNetworkNeighborhood::GetWorkgroupByName(std::string_view name) const {
  for (const auto& entry : FData)
    if (settings::SameText(entry.Name, name))
      return entry;
  return {};
}

std::size_t TNetworkNeighborhood::Add(std::string name) {
  TNetworkWorkgroup entry;
  entry.Name = std::move(name);
  FData.push_back(std::move(entry));
  return FData.size() - 1;
}

void TNetworkNeighborhood::Insert(std::size_t index, std::string name) {
  const auto at =
      index < FData.size() ? FData.begin() + static_cast<std::ptrdiff_t>(index) : FData.end();
  TNetworkWorkgroup entry;
  entry.Name = std::move(name);
  FData.insert(at, std::move(entry));
}

void TNetworkNeighborhood::Delete(std::size_t index) {
  if (index < FData.size())
    FData.erase(FData.begin() + static_cast<std::ptrdiff_t>(index));
}

void TNetworkNeighborhood::ListComputers(std::vector<std::string>& names) const {
  names.clear();
  for (const auto& entry : FData)
    names.push_back(entry.Name);
}

} // namespace ostrel::discovery
