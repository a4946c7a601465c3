#include "platform/linux/LinuxNetworkSource.h"

#include "platform/linux/Netlink.h"
#include "platform/linux/NetworkFiles.h"
#include "platform/linux/RouteLookup.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

namespace ostrel::platform::linux_os {

namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kNetlinkTimeout{1000};

std::string ReadTextFile(const fs::path& path) {
  std::ifstream file(path);
  if (!file)
    return {};
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

template <typename TParse>
auto Dump(std::uint16_t type, std::uint8_t family, std::uint32_t sequence, TParse parse) {
  std::vector<typename decltype(parse(TBytes{}))::value_type> items;
  const auto messages =
      RunNetlinkRequest(BuildDumpRequest(type, family, sequence), sequence, kNetlinkTimeout);
  if (!messages)
    return items;
  for (const auto& message : *messages) {
    if (auto item = parse(TBytes(message)))
      items.push_back(std::move(*item));
  }
  return items;
}

// Speed, wireless, driver and IPv6 switch from sysfs and procfs.
void AddSysfsFacts(os::TOsLink& link) {
  const fs::path folder = fs::path("/sys/class/net") / link.Name;
  std::error_code error;
  if (link.IfType == 6 && fs::exists(folder / "wireless", error))
    link.IfType = 71;
  // Links without a speed (virtual, down) answer -1 or refuse the read.
  const std::string speed = ReadTextFile(folder / "speed");
  try {
    const long long megabits = speed.empty() ? -1 : std::stoll(speed);
    if (megabits > 0)
      link.SpeedBitsPerSecond = static_cast<std::uint64_t>(megabits) * 1000000U;
  } catch (const std::exception&) {
  }
  if (link.Driver.empty()) {
    const fs::path driver = fs::read_symlink(folder / "device" / "driver", error);
    if (!error)
      link.Driver = driver.filename().string();
  }
  const std::string disabled =
      ReadTextFile(fs::path("/proc/sys/net/ipv6/conf") / link.Name / "disable_ipv6");
  link.IPv6Enabled = !disabled.empty() && disabled.front() == '0';
}

std::vector<std::string> DhclientLeaseFiles() {
  std::vector<std::string> files;
  for (const char* folder : {"/var/lib/dhcp", "/var/lib/dhclient"}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (entry.path().extension() == ".leases")
        files.push_back(entry.path().string());
    }
  }
  return files;
}

// The newest NetworkManager lease of the interface; a connection used earlier leaves its own.
std::optional<TDhcpLease> ReadNetworkManagerLease(const std::string& interfaceName) {
  std::optional<TDhcpLease> newest;
  fs::file_time_type newestTime;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/var/lib/NetworkManager", error)) {
    const TLeaseFormat format =
        NetworkManagerLeaseFormat(entry.path().filename().string(), interfaceName);
    if (format == TLeaseFormat::None)
      continue;
    const auto modified = fs::last_write_time(entry.path(), error);
    if (error || (newest && modified <= newestTime))
      continue;
    const std::string text = ReadTextFile(entry.path());
    auto lease = format == TLeaseFormat::Networkd ? ParseNetworkdLease(text)
                                                  : ParseDhclientLeases(text, interfaceName);
    if (lease) {
      newest = std::move(lease);
      newestTime = modified;
    }
  }
  return newest;
}

os::TOsLinkServers ReadLinkServers(const os::TOsLink& link,
                                   const std::vector<std::string>& dhclientFiles) {
  os::TOsLinkServers servers;
  servers.InterfaceIndex = link.Index;
  const std::string index = std::to_string(link.Index);
  const TNetworkdLinkState state =
      ParseNetworkdLinkState(ReadTextFile(fs::path("/run/systemd/netif/links") / index));
  servers.DnsServers = state.DnsServers;
  servers.DnsSuffix = state.Domain;
  std::optional<TDhcpLease> lease =
      ParseNetworkdLease(ReadTextFile(fs::path("/run/systemd/netif/leases") / index));
  if (!lease)
    lease = ReadNetworkManagerLease(link.Name);
  for (const auto& file : dhclientFiles) {
    if (lease)
      break;
    lease = ParseDhclientLeases(ReadTextFile(file), link.Name);
  }
  if (lease) {
    servers.DHCPEnabled = true;
    if (!lease->Server.empty())
      servers.DHCPServersV4.push_back(lease->Server);
    if (servers.DnsServers.empty())
      servers.DnsServers = lease->DnsServers;
    if (servers.DnsSuffix.empty())
      servers.DnsSuffix = lease->DomainName;
  }
  return servers;
}

} // namespace

os::TOsNetworkSnapshot TLinuxNetworkSource::ReadNetwork() {
  os::TOsNetworkSnapshot snapshot;
  snapshot.Links = Dump(RTM_GETLINK, AF_UNSPEC, 1, ParseLinkMessage);
  snapshot.Addresses = Dump(RTM_GETADDR, AF_UNSPEC, 2, ParseAddressMessage);
  snapshot.Routes = Dump(RTM_GETROUTE, AF_UNSPEC, 3, ParseRouteMessage);
  snapshot.Neighbours = Dump(RTM_GETNEIGH, AF_INET, 4, ParseNeighbourMessage);
  const std::vector<std::string> dhclientFiles = DhclientLeaseFiles();
  for (os::TOsLink& link : snapshot.Links) {
    AddSysfsFacts(link);
    if (!link.Loopback)
      snapshot.LinkServers.push_back(ReadLinkServers(link, dhclientFiles));
  }

  TResolvConf conf = ParseResolvConf(ReadTextFile("/etc/resolv.conf"));
  // Behind systemd-resolved's stub the servers it forwards to are the machine's servers.
  if (IsResolvedStub(conf)) {
    const TResolvConf upstream = ParseResolvConf(ReadTextFile("/run/systemd/resolve/resolv.conf"));
    if (!upstream.Servers.empty())
      conf = upstream;
  }
  snapshot.DnsServers = conf.Servers;

  // A table lookup in the kernel: nothing is sent to 8.8.8.8.
  if (const auto route = LookupRoute(net::TIPv4::FromOctets(8, 8, 8, 8));
      route && route->Type == RTN_UNICAST && route->OutputInterface != 0)
    snapshot.BestInterface = route->OutputInterface;
  return snapshot;
}

std::optional<os::TOsTraffic> TLinuxNetworkSource::ReadTraffic(std::uint32_t interfaceIndex) {
  if (interfaceIndex == 0)
    return std::nullopt;
  const std::uint32_t sequence = 1;
  const auto messages =
      RunNetlinkRequest(BuildLinkRequest(interfaceIndex, sequence), sequence, kNetlinkTimeout);
  if (!messages || messages->empty())
    return std::nullopt;
  const auto link = ParseLinkMessage(messages->front());
  if (!link)
    return std::nullopt;
  return os::TOsTraffic{link->ReceivedBytes, link->SentBytes};
}

TNetlinkChangeWatcher::TNetlinkChangeWatcher()
    : FSocket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE)) {
  if (!FSocket.IsValid())
    return;
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups =
      RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
  if (::bind(FSocket.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
    FSocket.Reset();
}

bool TNetlinkChangeWatcher::WaitForChange(std::chrono::milliseconds timeout) {
  if (!FSocket.IsValid()) {
    std::this_thread::sleep_for(timeout);
    return false;
  }
  pollfd waiter{FSocket.Get(), POLLIN, 0};
  const int ready = ::poll(&waiter, 1, static_cast<int>(timeout.count()));
  if (ready <= 0)
    return false;
  // Take every pending notification; an overrun (ENOBUFS) also means "something changed".
  std::vector<std::uint8_t> buffer(64 * 1024);
  bool changed = false;
  for (int reads = 0; reads < 1000; ++reads) {
    const ssize_t received = ::recv(FSocket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (received > 0) {
      changed = changed ||
                IsConfigurationChange(TBytes(buffer.data(), static_cast<std::size_t>(received)));
      continue;
    }
    if (received < 0 && errno == ENOBUFS) {
      changed = true;
      continue;
    }
    break;
  }
  return changed;
}

} // namespace ostrel::platform::linux_os
