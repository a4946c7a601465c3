#include "core/probes/NetBIOS.h"

#include "core/probes/AddressText.h"
#include "core/settings/SameText.h"

#include <fmt/format.h>

#include <random>
#include <string_view>

namespace ostrel::probes {

namespace {

// Code page 850 (the usual NetBIOS OEM code page), bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kCodePage850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

void AppendUtf8(std::string& text, char16_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::uint16_t NewTransactionId() {
  std::random_device device;
  return static_cast<std::uint16_t>(device() & 0xFFFF);
}

// The special group name "\x01\x02__MSBROWSE__\x02\x01" that every master browser registers
// next to its workgroup: it names no workgroup.
bool IsBrowseName(const std::array<std::uint8_t, 16>& name) {
  static constexpr std::array<std::uint8_t, 16> kBrowseName = {
      0x01, 0x02, '_', '_', 'M', 'S', 'B', 'R', 'O', 'W', 'S', 'E', '_', '_', 0x02, 0x01};
  return name == kBrowseName;
}

} // namespace

std::string FormatNetBIOSMAC(const std::array<std::uint8_t, 6>& bytes) {
  return fmt::format("{:02X}-{:02X}-{:02X}-{:02X}-{:02X}-{:02X}", bytes[0], bytes[1], bytes[2],
                     bytes[3], bytes[4], bytes[5]);
}

std::string NetBIOSNameToStr(const std::array<std::uint8_t, 16>& name) {
  std::vector<std::uint8_t> raw;
  for (std::size_t i = 0; i < 15; ++i) {
    if (name[i] == 0) {
      if (name[i + 1] == 0)
        break;
      continue;
    }
    raw.push_back(name[i]);
  }
  if (name[15] != 0)
    raw.push_back(name[15]);
  std::size_t first = 0;
  std::size_t last = raw.size();
  while (first < last && raw[first] <= ' ')
    ++first;
  while (last > first && raw[last - 1] <= ' ')
    --last;
  std::string text;
  for (std::size_t i = first; i < last; ++i) {
    const std::uint8_t byte = raw[i];
    if (byte >= 0x80)
      AppendUtf8(text, kCodePage850[byte - 0x80]);
    else if (byte < 0x20 || byte == 0x7F)
      text += fmt::format("\\x{:02X}", byte);
    else
      text += static_cast<char>(byte);
  }
  return text;
}

TAdapterStatus GetNetBIOSAdapterStatus(const std::string& target,
                                       os::INodeStatusTransport& transport,
                                       os::IResolver& resolver) {
  net::TIPv4 address;
  if (target.empty() || target == "*") {
    address = net::TIPv4::FromOctets(127, 0, 0, 1);
  } else if (!TryParseDottedIPv4(target, address)) {
    bool found = false;
    for (const auto& resolved : resolver.ResolveName(target, os::TAddressFamily::IPv4)) {
      if (resolved.Family == os::TAddressFamily::IPv4) {
        address = resolved.IPv4;
        found = true;
        break;
      }
    }
    if (!found)
      return {};
  }
  const std::uint16_t id = NewTransactionId();
  const std::vector<std::uint8_t> answer = transport.Exchange(address, EncodeNodeStatusRequest(id));
  if (answer.empty())
    return {};
  return DecodeNodeStatusResponse(answer, id).value_or(TAdapterStatus{});
}

TNetBIOSInfo ReadNetBIOSInfo(const TAdapterStatus& status) {
  TNetBIOSInfo info;
  if (status.RevMajor == 0)
    return info;
  info.MAC = FormatNetBIOSMAC(status.AdapterAddress);
  bool haveMachine = false;
  bool haveDomain = false;
  bool haveUser = false;
  for (std::size_t i = 0; i < status.Names.size() && i < kMaxNodeNames; ++i) {
    const TNodeName& entry = status.Names[i];
    const std::string name = NetBIOSNameToStr(entry.Name);
    if (!haveDomain && (entry.Flags & 0x80) != 0 && !IsBrowseName(entry.Name)) {
      info.Domain = name;
      haveDomain = true;
    }
    if (!haveMachine && entry.Flags == 0x04) {
      info.MachineName = name;
      haveMachine = true;
    }
    if (!haveUser && (entry.Flags & 0x06) == 0 && !settings::SameText(name, info.MachineName) &&
        !settings::SameText(name, info.Domain)) {
      info.User = name;
      haveUser = true;
    }
  }
  // Over the wire every active name is registered, so the rule above rarely finds a user. The
  // messenger name (suffix 0x03) of a logged-on user is then the unique name that names them.
  for (std::size_t i = 0; !haveUser && i < status.Names.size() && i < kMaxNodeNames; ++i) {
    const TNodeName& entry = status.Names[i];
    const std::string name = NetBIOSNameToStr(entry.Name);
    if (entry.Name[15] == 0x03 && (entry.Flags & 0x80) == 0 && !name.empty() &&
        !settings::SameText(name, info.MachineName) && !settings::SameText(name, info.Domain)) {
      info.User = name;
      haveUser = true;
    }
  }
  return info;
}

TNetBIOSInfo GetNetBIOSInfo(const std::string& target, os::INodeStatusTransport& transport,
                            os::IResolver& resolver) {
  return ReadNetBIOSInfo(GetNetBIOSAdapterStatus(target, transport, resolver));
}

} // namespace ostrel::probes
