#include "core/probes/NameResolution.h"

#include "core/settings/SameText.h"

#include <cctype>

namespace ostrel::probes {

namespace {

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string UpperCase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

} // namespace

std::string GetHostNameByIPv4(net::TIPv4 address, os::IResolver& resolver) {
  os::TResolvedAddress query;
  query.Family = os::TAddressFamily::IPv4;
  query.IPv4 = address;
  return resolver.NameOfAddress(query, true);
}

std::string GetHostNameByAddress(const std::string& address, os::IResolver& resolver) {
  return GetHostNameByIPv4(net::StrToIPv4(address), resolver);
}

std::string GetIPv4AddressesByName(const std::string& name, os::IResolver& resolver) {
  const std::string trimmed = TrimBlanks(name);
  if (trimmed.empty())
    return {};
  std::string result;
  for (const auto& resolved : resolver.ResolveName(trimmed, os::TAddressFamily::IPv4)) {
    if (resolved.Family != os::TAddressFamily::IPv4)
      continue;
    if (!result.empty())
      result += ',';
    result += net::IPv4ToStr(resolved.IPv4);
  }
  return result;
}

void GetHostAddresses(const std::string& name, TIPData& data, os::TAddressFamily family,
                      os::IResolver& resolver) {
  data.clear();
  TIPData working;
  for (const auto& resolved : resolver.ResolveName(name, family)) {
    TIPInfo info;
    info.HostName = name;
    info.Name = resolver.NameOfAddress(resolved, false);
    if (info.Name.empty())
      continue;
    if (resolved.Family == os::TAddressFamily::IPv4)
      info.IP4 = net::IPv4ToStr(resolved.IPv4);
    else if (resolved.Family == os::TAddressFamily::IPv6)
      info.IP6 = UpperCase(resolved.IPv6Text);
    else
      continue;
    if (info.IP4.empty() && info.IP6.empty())
      continue;
    working.push_back(std::move(info));
  }
  for (const auto& info : working) {
    if (!info.IP4.empty())
      data.push_back(info);
  }
  for (const auto& info : working) {
    if (info.IP6.empty())
      continue;
    TIPInfo* first = nullptr;
    TIPInfo* last = nullptr;
    for (auto& entry : data) {
      if (settings::SameText(entry.Name, info.Name)) {
        if (first == nullptr)
          first = &entry;
        last = &entry;
      }
    }
    if (first == nullptr) {
      if (family == os::TAddressFamily::IPv6) {
        TIPInfo own = info;
        own.IP6 += ',';
        data.push_back(std::move(own));
      }
      continue;
    }
    TIPInfo* target = first->IP6.empty() ? first : last;
    target->IP6 += info.IP6;
    target->IP6 += ',';
  }
  for (auto& entry : data) {
    if (!entry.IP6.empty() && entry.IP6.back() == ',')
      entry.IP6.pop_back();
  }
}

} // namespace ostrel::probes
