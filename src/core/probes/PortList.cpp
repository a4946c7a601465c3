#include "core/probes/PortList.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace ostrel::probes {

namespace {

constexpr std::uint32_t kLastPort = 65535;

std::vector<std::string_view> SplitItems(std::string_view text) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',' || text[i] == ' ' || text[i] == '\t') {
      if (i > start)
        items.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return items;
}

bool IsDecimal(std::string_view text) {
  if (text.empty())
    return false;
  for (const char c : text)
    if (c < '0' || c > '9')
      return false;
  return true;
}

// The decimal number, saturated at kLastPort + 1 so that any too large number reads as one.
std::uint32_t DecimalValue(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text)
    value = std::min(value * 10 + static_cast<std::uint32_t>(c - '0'), kLastPort + 1);
  return value;
}

struct TItemResult {
  std::optional<TPortItem> Item; // empty: Error says why
  std::string Error;
  bool Decimal = false; // the whole item was a decimal number
};

// One end of an item: empty (open, takes openValue) or a port.
std::optional<std::uint32_t> ReadEnd(std::string_view text, std::uint32_t openValue,
                                     std::string_view item, std::string& error) {
  if (text.empty())
    return openValue;
  if (!IsDecimal(text)) {
    error = fmt::format("'{}' is not a port or a range such as 1-1024", item);
    return std::nullopt;
  }
  const std::uint32_t value = DecimalValue(text);
  if (value < 1 || value > kLastPort) {
    error = text == item ? fmt::format("port {} is out of range (1 to 65535)", text)
                         : fmt::format("port {} in '{}' is out of range (1 to 65535)", text, item);
    return std::nullopt;
  }
  return value;
}

TItemResult ReadItem(std::string_view item) {
  TItemResult result;
  result.Decimal = IsDecimal(item);
  const auto dash = item.find('-');
  std::optional<std::uint32_t> first;
  std::optional<std::uint32_t> last;
  if (dash == std::string_view::npos) {
    first = ReadEnd(item, 0, item, result.Error); // never empty: items are split at blanks
    last = first;
  } else {
    first = ReadEnd(item.substr(0, dash), 1, item, result.Error);
    if (first)
      last = ReadEnd(item.substr(dash + 1), kLastPort, item, result.Error);
    if (first && last && *last < *first) {
      result.Error = fmt::format("the range '{}' ends before it starts", item);
      last.reset();
    }
  }
  if (first && last)
    result.Item = TPortItem{static_cast<std::uint16_t>(*first), static_cast<std::uint16_t>(*last),
                            std::string(item)};
  return result;
}

} // namespace

std::vector<TPortItem> ParsePortList(std::string_view text) {
  std::vector<TPortItem> items;
  for (const auto item : SplitItems(text)) {
    auto read = ReadItem(item);
    if (!read.Item)
      throw EPortListError("bad port list: " + read.Error);
    items.push_back(std::move(*read.Item));
  }
  return items;
}

TStoredPortList ReadStoredPortList(std::string_view text) {
  TStoredPortList list;
  for (const auto item : SplitItems(text)) {
    auto read = ReadItem(item);
    // A "0" never named a port, in any version.
    list.NamedPort = list.NamedPort || (read.Decimal && DecimalValue(item) != 0);
    if (read.Item)
      list.Items.push_back(std::move(*read.Item));
  }
  return list;
}

std::vector<std::uint16_t> PortsOf(const std::vector<TPortItem>& items) {
  std::vector<std::uint16_t> ports;
  ports.reserve(PortCount(items));
  for (const auto& item : items)
    for (std::uint32_t port = item.First; port <= item.Last; ++port)
      ports.push_back(static_cast<std::uint16_t>(port));
  return ports;
}

std::size_t PortCount(const std::vector<TPortItem>& items) {
  std::size_t count = 0;
  for (const auto& item : items)
    count += static_cast<std::size_t>(item.Last) - item.First + 1;
  return count;
}

} // namespace ostrel::probes
