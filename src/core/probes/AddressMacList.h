#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::probes {

// Lines of "dotted address = MAC text" behind one lock: the snapshots of the ARP cache and of
// the local adapters that a scan takes at its first lookup and reuses for every host.
class TAddressMacList {
public:
  using TLine = std::pair<std::string, std::string>; // address text, MAC text (may be empty)

  void Clear();
  // Appends all lines in one locked step.
  void Append(const std::vector<TLine>& lines);
  [[nodiscard]] bool IsEmpty() const;
  // Value of the first line whose address equals the text exactly; empty when none.
  [[nodiscard]] std::string Find(const std::string& address) const;
  [[nodiscard]] std::vector<TLine> Lines() const;

private:
  mutable std::mutex FLock; // guards FLines
  std::vector<TLine> FLines;
};

} // namespace ostrel::probes
