#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::platform::linux_os {

// The resolver configuration of resolv.conf: "nameserver" lines in order, the first
// "search" (or "domain") entry as the DNS suffix, and the time-out per try and the tries of the
// "options" lines (the system resolver's defaults when none sets them).
struct TResolvConf {
  std::vector<std::string> Servers;
  std::string Suffix;
  int TimeoutSeconds = 5;
  int Attempts = 2;
};
[[nodiscard]] TResolvConf ParseResolvConf(std::string_view text);
// Applies resolver option words such as "timeout:2 attempts:3" (the rest of an "options" line,
// or the RES_OPTIONS variable) as the system resolver does: later words win, values past its
// limits (30 s, 5 tries) are held at them, unreadable ones are left out.
void ApplyResolverOptions(TResolvConf& conf, std::string_view words);

// True when the only servers are systemd-resolved's local stub (127.0.0.53/54).
[[nodiscard]] bool IsResolvedStub(const TResolvConf& conf);

// What a DHCP client recorded for one interface.
struct TDhcpLease {
  std::string Server; // the DHCP server's address; may be empty
  std::vector<std::string> DnsServers;
  std::string DomainName;
};

// A systemd-networkd lease file (/run/systemd/netif/leases/INDEX): "KEY=value" lines with
// SERVER_ADDRESS, DNS (space-separated) and DOMAINNAME. nullopt when it holds no address.
[[nodiscard]] std::optional<TDhcpLease> ParseNetworkdLease(std::string_view text);

// A systemd-networkd link state file (/run/systemd/netif/links/INDEX): the DNS servers and
// search domains networkd configured on the link.
struct TNetworkdLinkState {
  std::vector<std::string> DnsServers;
  std::string Domain;
};
[[nodiscard]] TNetworkdLinkState ParseNetworkdLinkState(std::string_view text);

// The last lease of an ISC dhclient lease file for the interface; nullopt when there is none.
[[nodiscard]] std::optional<TDhcpLease> ParseDhclientLeases(std::string_view text,
                                                            std::string_view interfaceName);

// A lease file of NetworkManager (/var/lib/NetworkManager): "internal-UUID-IFACE.lease" in the
// networkd format, "dhclient-UUID-IFACE.lease" in dhclient's.
enum class TLeaseFormat { None, Networkd, Dhclient };
[[nodiscard]] TLeaseFormat NetworkManagerLeaseFormat(std::string_view fileName,
                                                     std::string_view interfaceName);

} // namespace ostrel::platform::linux_os
