#pragma once

#include "core/Error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::probes {

// A port list that does not read; what() names the bad item and why.
class EPortListError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// One item of a port list: a single port (First == Last) or an inclusive range, and the item's
// text as written.
struct TPortItem {
  std::uint16_t First = 0;
  std::uint16_t Last = 0;
  std::string Text;
  [[nodiscard]] bool IsRange() const { return Text.find('-') != std::string::npos; }
  friend bool operator==(const TPortItem&, const TPortItem&) = default;
};

// Port lists as users type them, the one reader for every place that takes one (the scan's
// port list, the command line, the explorer's port scanner). Items are split at commas and
// blanks; each item is a decimal port ("80"), a range ("8000-8100"), or a range open at one end
// ("-1024" from 1, "60000-" to 65535, "-" every port). Ports are 1 to 65535.
//
// ParsePortList is strict: the first item that does not read raises EPortListError naming it.
// An empty list gives no items.
[[nodiscard]] std::vector<TPortItem> ParsePortList(std::string_view text);

// A stored list (the scan settings' "Port"), read the way older versions wrote and read it:
// an item that does not read is skipped instead of failing the whole list, so a settings file
// written by any version keeps working. NamedPort: some item, read or skipped, was a decimal
// number (the probe then still reads the address, as it always did).
struct TStoredPortList {
  std::vector<TPortItem> Items;
  bool NamedPort = false;
};
[[nodiscard]] TStoredPortList ReadStoredPortList(std::string_view text);

// The ports of the items, in list order, each range ascending; repeats are kept.
[[nodiscard]] std::vector<std::uint16_t> PortsOf(const std::vector<TPortItem>& items);

// The number of ports PortsOf would give, without making them.
[[nodiscard]] std::size_t PortCount(const std::vector<TPortItem>& items);

} // namespace ostrel::probes
