#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::os {

// Link state in the system-neutral terms the program shows.
enum class TLinkOperState : std::uint8_t {
  Unknown, // the driver does not say; the carrier decides
  Down,    // no carrier, or the lower layer is down
  Dormant, // waiting for an external event (802.1X, a dial-up link)
  Up,
};

// One network interface of this machine.
struct TOsLink {
  std::uint32_t Index = 0;
  std::string Name;   // kernel name, "eth0"
  std::string Alias;  // administrator's alias, else the first alternative name; may be empty
  std::string Driver; // driver or link kind ("virtio_net", "veth", "bridge"); may be empty
  std::vector<std::uint8_t> Mac;
  std::uint32_t Mtu = 0;
  std::uint32_t IfType = 1; // IANA ifType number
  bool AdminUp = false;
  bool Carrier = false;
  bool Loopback = false;
  TLinkOperState OperState = TLinkOperState::Unknown;
  std::uint64_t SpeedBitsPerSecond = 0; // 0: not known
  bool IPv6Enabled = true;
  std::uint64_t ReceivedBytes = 0;
  std::uint64_t SentBytes = 0;
};

// One address of an interface.
struct TOsAddress {
  std::uint32_t InterfaceIndex = 0;
  bool IPv6 = false;
  std::vector<std::uint8_t> Bytes; // 4 or 16 bytes, network order
  std::uint8_t PrefixLength = 0;
  bool Secondary = false; // not the interface's primary address of its subnet
  bool Permanent = true;  // false: has a lifetime (DHCP, router advertisement)
  bool Temporary = false; // an IPv6 privacy address
  bool LinkLocalScope = false;
};

// One route of the main table.
struct TOsRoute {
  bool IPv6 = false;
  std::vector<std::uint8_t> Destination; // empty for the default route
  std::uint8_t PrefixLength = 0;
  std::vector<std::uint8_t> Gateway; // empty when on-link
  std::uint32_t OutputInterface = 0;
};

// Kinds of neighbour rows, numbered as the program's ARP table shows them.
enum class TNeighbourKind : std::uint32_t { Other = 1, Invalid = 2, Dynamic = 3, Static = 4 };

// One IPv4 neighbour (ARP) row.
struct TOsNeighbour {
  std::uint32_t InterfaceIndex = 0;
  std::vector<std::uint8_t> Address; // 4 bytes
  std::vector<std::uint8_t> Mac;
  TNeighbourKind Kind = TNeighbourKind::Other;
};

// What the resolver and DHCP configuration say about one interface. Unknown stays unknown.
struct TOsLinkServers {
  std::uint32_t InterfaceIndex = 0;
  std::vector<std::string> DnsServers; // IPv4 and IPv6 texts in the configured order
  std::string DnsSuffix;
  std::optional<bool> DHCPEnabled; // nullopt: the system does not let us know
  std::vector<std::string> DHCPServersV4;
  std::vector<std::string> DHCPServersV6;
};

// The whole picture, read at one moment.
struct TOsNetworkSnapshot {
  std::vector<TOsLink> Links;
  std::vector<TOsAddress> Addresses;
  std::vector<TOsRoute> Routes;
  std::vector<TOsNeighbour> Neighbours;
  std::vector<std::string> DnsServers; // the machine's resolver, in order
  std::vector<TOsLinkServers> LinkServers;
  // The interface the kernel's route lookup picks for an internet address; nullopt when none.
  std::optional<std::uint32_t> BestInterface;
};

struct TOsTraffic {
  std::uint64_t ReceivedBytes = 0;
  std::uint64_t SentBytes = 0;
};

// Reads this machine's network configuration. Thread-safe; sends nothing on the network.
class INetworkSource {
public:
  virtual ~INetworkSource() = default;
  virtual TOsNetworkSnapshot ReadNetwork() = 0;
  // The 64-bit octet counters of one interface; nullopt when it cannot be read.
  virtual std::optional<TOsTraffic> ReadTraffic(std::uint32_t interfaceIndex) = 0;
};

// Wakes up when an address, a link or a route of this machine changes.
class INetworkChangeWatcher {
public:
  virtual ~INetworkChangeWatcher() = default;
  // Waits at most timeout; true when something changed (all changes pending are taken at once).
  virtual bool WaitForChange(std::chrono::milliseconds timeout) = 0;
};

} // namespace ostrel::os
