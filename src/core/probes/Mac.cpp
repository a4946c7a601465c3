#include "core/probes/Mac.h"

#include <array>
#include <chrono>
#include <optional>
#include <utility>

namespace ostrel::probes {

std::string MACBytesToStr(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  bool allZero = true;
  for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) {
    if (!text.empty())
      text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
    allZero = allZero && bytes[i] == 0;
  }
  // Only the six-byte all-zero form is "not known"; other lengths keep their text.
  if (allZero && text == "00-00-00-00-00-00")
    return {};
  return text;
}

std::string AdapterTypeToStr(std::uint32_t type) {
  static constexpr std::array<std::pair<std::uint32_t, const char*>, 13> kTypes{{
      {1, "Other"},
      {6, "Ethernet"},
      {9, "TokenRing"},
      {15, "Fiber Distributed Data Interface"},
      {23, "Point-to-Point Protocol"},
      {24, "Loopback"},
      {37, "Asynchronous Transfer Mode"},
      {71, "IEEE 802.11 wireless"},
      {131, "Tunnel encapsulation"},
      {144, "IEEE 1394 (Firewire) high performance serial bus"},
      {237, "Mobile broadband for WiMax"},
      {243, "Mobile broadband for GSM"},
      {244, "Mobile broadband for CDMA"},
  }};
  for (const auto& [number, text] : kTypes) {
    if (number == type)
      return text;
  }
  return {};
}

std::string GetMACAddressByARP(net::TIPv4 address, std::int64_t& arpTime,
                               os::IArpRequester& requester, os::IArpCache& cache) {
  arpTime = -1;
  if (address.Value == 0)
    return {};
  const auto start = std::chrono::steady_clock::now();
  const os::TArpAnswer answer = requester.Request(address);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  if (answer.Status == os::TArpStatus::Answered && answer.Mac.size() == 6) {
    std::string mac = MACBytesToStr(answer.Mac);
    if (mac.empty())
      return {};
    arpTime = elapsed.count();
    return mac;
  }
  if (answer.Status == os::TArpStatus::Unavailable) {
    for (const auto& row : cache.ReadArpCache()) {
      if (row.Address == address && !row.Invalid && row.Mac.size() == 6) {
        std::string mac = MACBytesToStr(row.Mac);
        if (!mac.empty())
          arpTime = 0;
        return mac;
      }
    }
  }
  return {};
}

void LoadARPCache(refdata::TThreadStringList& target, bool clear, os::IArpCache& cache) {
  if (clear)
    target.Clear();
  std::vector<std::string> lines;
  for (const auto& row : cache.ReadArpCache()) {
    if (!row.Invalid)
      lines.push_back(net::IPv4ToStr(row.Address) + "=" + MACBytesToStr(row.Mac));
  }
  target.AddStrings(lines);
}

void LoadLocalMACs(refdata::TThreadStringList& target, bool clear, os::ILocalAdapters& adapters) {
  if (clear)
    target.Clear();
  struct TPending {
    std::string Address;
    std::uint32_t InterfaceIndex;
    std::optional<std::string> Mac;
  };
  std::vector<TPending> pending;
  for (const auto& row : adapters.ReadAddresses())
    pending.push_back({net::IPv4ToStr(row.Address), row.InterfaceIndex, std::nullopt});
  for (const auto& adapter : adapters.ReadAdapters()) {
    for (auto& line : pending) {
      if (!line.Mac && line.InterfaceIndex == adapter.InterfaceIndex) {
        // Adapters write their bytes as they are: an all-zero MAC stays visible here.
        std::string mac;
        for (const std::uint8_t byte : adapter.Mac) {
          static constexpr char kDigits[] = "0123456789ABCDEF";
          if (!mac.empty())
            mac += '-';
          mac += kDigits[byte >> 4];
          mac += kDigits[byte & 0x0F];
        }
        line.Mac = std::move(mac);
        break;
      }
    }
  }
  std::vector<std::string> lines;
  for (auto& line : pending) {
    if (line.Mac)
      lines.push_back(line.Address + "=" + *line.Mac);
  }
  target.AddStrings(lines);
}

std::string GetMACFromARPCache(const std::string& address, bool refresh,
                               refdata::TThreadStringList& list, os::IArpCache& cache) {
  if (refresh || list.Count() == 0)
    LoadARPCache(list, true, cache);
  return list.GetValue(address);
}

std::string GetMACFromLocalAdapters(const std::string& address, bool refresh,
                                    refdata::TThreadStringList& list,
                                    os::ILocalAdapters& adapters) {
  if (refresh || list.Count() == 0)
    LoadLocalMACs(list, true, adapters);
  return list.GetValue(address);
}

} // namespace ostrel::probes
