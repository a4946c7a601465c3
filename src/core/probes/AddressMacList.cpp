#include "core/probes/AddressMacList.h"

namespace ostrel::probes {

void TAddressMacList::Clear() {
  const std::lock_guard lock(FLock);
  FLines.clear();
}

void TAddressMacList::Append(const std::vector<TLine>& lines) {
  const std::lock_guard lock(FLock);
  FLines.insert(FLines.end(), lines.begin(), lines.end());
}

bool TAddressMacList::IsEmpty() const {
  const std::lock_guard lock(FLock);
  return FLines.empty();
}

std::string TAddressMacList::Find(const std::string& address) const {
  const std::lock_guard lock(FLock);
  for (const auto& [lineAddress, mac] : FLines) {
    if (lineAddress == address)
      return mac;
  }
  return {};
}

std::vector<TAddressMacList::TLine> TAddressMacList::Lines() const {
  const std::lock_guard lock(FLock);
  return FLines;
}

} // namespace ostrel::probes
