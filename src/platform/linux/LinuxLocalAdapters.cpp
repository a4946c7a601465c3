#include "platform/linux/LinuxLocalAdapters.h"

#include "core/net/IPv4.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <cstring>
#include <memory>
#include <string>

namespace ostrel::platform::linux_os {

namespace {

struct TIfAddrsFree {
  void operator()(ifaddrs* list) const { ::freeifaddrs(list); }
};

std::unique_ptr<ifaddrs, TIfAddrsFree> ReadInterfaces() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0)
    return nullptr;
  return std::unique_ptr<ifaddrs, TIfAddrsFree>(list);
}

// Index of an interface; a labelled address ("eth0:1") belongs to its base interface.
std::uint32_t IndexOf(const char* name) {
  std::string text(name);
  unsigned index = ::if_nametoindex(text.c_str());
  if (index == 0 && text.find(':') != std::string::npos)
    index = ::if_nametoindex(text.substr(0, text.find(':')).c_str());
  return index;
}

} // namespace

std::vector<os::TLocalAddress> TLinuxLocalAdapters::ReadAddresses() {
  std::vector<os::TLocalAddress> addresses;
  const auto list = ReadInterfaces();
  for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
      continue;
    sockaddr_in address{};
    std::memcpy(&address, entry->ifa_addr, sizeof address);
    addresses.push_back(
        {net::TIPv4{net::HostToNetIPv4(address.sin_addr.s_addr)}, IndexOf(entry->ifa_name)});
  }
  return addresses;
}

std::vector<os::TLocalAdapter> TLinuxLocalAdapters::ReadAdapters() {
  std::vector<os::TLocalAdapter> adapters;
  const auto list = ReadInterfaces();
  for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
        (entry->ifa_flags & IFF_LOOPBACK) != 0)
      continue;
    sockaddr_ll link{};
    std::memcpy(&link, entry->ifa_addr, sizeof link);
    if (link.sll_halen == 0 || link.sll_halen > 8)
      continue;
    adapters.push_back({static_cast<std::uint32_t>(link.sll_ifindex),
                        std::vector<std::uint8_t>(link.sll_addr, link.sll_addr + link.sll_halen)});
  }
  return adapters;
}

} // namespace ostrel::platform::linux_os
