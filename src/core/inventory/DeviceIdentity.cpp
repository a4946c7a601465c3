#include "core/inventory/DeviceIdentity.h"

#include <cctype>

namespace ostrel::inventory {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower >= 'a' && lower <= 'f')
    return lower - 'a' + 10;
  return -1;
}

std::string TrimmedText(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string NameKey(const model::TNetObject& device) {
  return UpperCase(TrimmedText(device.Name));
}

// The MAC as the record writes it (upper-case pairs joined by "-"), whatever separator it came
// with.
std::string NormalMAC(std::string_view mac) {
  std::string text = UpperCase(TrimmedText(mac));
  for (char& c : text) {
    if (c == ':')
      c = '-';
  }
  return text;
}

} // namespace

bool IsKnownMAC(std::string_view mac) {
  // Only zeros and separators, or nothing at all, name no card.
  for (const char c : mac) {
    if (HexValue(c) > 0)
      return true;
  }
  return false;
}

bool IsLocallyAdministeredMAC(std::string_view mac) {
  if (mac.size() < 2)
    return false;
  const int high = HexValue(mac[0]);
  const int low = HexValue(mac[1]);
  if (high < 0 || low < 0)
    return false;
  return (low & 0x02) != 0;
}

TDeviceIdentity IdentifyDevice(const model::TNetObject& device) {
  if (!IsKnownMAC(device.MACAddress))
    return {AddressNameKey(device), false};
  const std::string mac = NormalMAC(device.MACAddress);
  if (IsLocallyAdministeredMAC(mac))
    return {"rmac:" + mac + "|" + NameKey(device), true};
  return {"mac:" + mac, false};
}

std::string AddressNameKey(const model::TNetObject& device) {
  // The first address of a comma list is the one that reaches the host.
  std::string address = device.IPv4Address.substr(0, device.IPv4Address.find(','));
  return "ip:" + TrimmedText(address) + "|" + NameKey(device);
}

} // namespace ostrel::inventory
