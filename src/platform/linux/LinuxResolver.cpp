#include "platform/linux/LinuxResolver.h"

#include "core/net/IPv4.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstring>
#include <memory>

namespace ostrel::platform::linux_os {

namespace {

struct TAddrInfoFree {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

} // namespace

std::vector<os::TResolvedAddress> TLinuxResolver::ResolveName(const std::string& name,
                                                              os::TAddressFamily family) {
  std::vector<os::TResolvedAddress> result;
  if (name.empty())
    return result;
  addrinfo hints{};
  hints.ai_family = family == os::TAddressFamily::IPv4   ? AF_INET
                    : family == os::TAddressFamily::IPv6 ? AF_INET6
                                                         : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* raw = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &raw) != 0)
    return result;
  const std::unique_ptr<addrinfo, TAddrInfoFree> list(raw);
  for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
    os::TResolvedAddress address;
    if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
      sockaddr_in ipv4{};
      std::memcpy(&ipv4, entry->ai_addr, sizeof ipv4);
      address.Family = os::TAddressFamily::IPv4;
      address.IPv4 = net::TIPv4{net::HostToNetIPv4(ipv4.sin_addr.s_addr)};
    } else if (entry->ai_family == AF_INET6 && entry->ai_addrlen >= sizeof(sockaddr_in6)) {
      sockaddr_in6 ipv6{};
      std::memcpy(&ipv6, entry->ai_addr, sizeof ipv6);
      std::array<char, INET6_ADDRSTRLEN> text{};
      if (::inet_ntop(AF_INET6, &ipv6.sin6_addr, text.data(), text.size()) == nullptr)
        continue;
      address.Family = os::TAddressFamily::IPv6;
      address.IPv6Text = text.data();
    } else {
      continue;
    }
    result.push_back(std::move(address));
  }
  return result;
}

std::string TLinuxResolver::NameOfAddress(const os::TResolvedAddress& address, bool nameRequired) {
  std::array<char, NI_MAXHOST> host{};
  const int flags = nameRequired ? NI_NAMEREQD : 0;
  int status = EAI_FAIL;
  if (address.Family == os::TAddressFamily::IPv4) {
    sockaddr_in ipv4{};
    ipv4.sin_family = AF_INET;
    ipv4.sin_addr.s_addr = net::HostToNetIPv4(address.IPv4.Value);
    status = ::getnameinfo(reinterpret_cast<const sockaddr*>(&ipv4), sizeof ipv4, host.data(),
                           host.size(), nullptr, 0, flags);
  } else if (address.Family == os::TAddressFamily::IPv6) {
    sockaddr_in6 ipv6{};
    ipv6.sin6_family = AF_INET6;
    if (::inet_pton(AF_INET6, address.IPv6Text.c_str(), &ipv6.sin6_addr) != 1)
      return {};
    status = ::getnameinfo(reinterpret_cast<const sockaddr*>(&ipv6), sizeof ipv6, host.data(),
                           host.size(), nullptr, 0, flags);
  }
  return status == 0 ? std::string(host.data()) : std::string{};
}

} // namespace ostrel::platform::linux_os
