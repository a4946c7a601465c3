#include "core/explorer/windows/AccountSid.h"

#include <fmt/format.h>

namespace ostrel::explorer {

namespace {
constexpr int kAuthorityBytes = 6;
constexpr std::uint32_t kSidHeaderBytes = 8;
} // namespace

std::string SidToStr(const os::TSid& sid) {
  std::string text = "S-1-";
  const auto authority = sid.Authority & ((std::uint64_t{1} << (8 * kAuthorityBytes)) - 1);
  if (authority <= 0xFFFFFFFF) {
    text += std::to_string(authority);
  } else {
    text += fmt::format("0x{:012X}", authority);
  }
  for (const auto sub : sid.SubAuthorities)
    text += '-' + std::to_string(sub);
  return text;
}

std::uint32_t SidLength(const os::TSid& sid) {
  return kSidHeaderBytes + 4 * static_cast<std::uint32_t>(sid.SubAuthorities.size());
}

os::TSid ComposeSid(const os::TSid& domain, std::uint32_t rid) {
  os::TSid sid = domain;
  sid.SubAuthorities.push_back(rid);
  return sid;
}

} // namespace ostrel::explorer
