#pragma once

#include "core/os/NetworkSource.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::discovery {

enum class TAdapterType : std::uint8_t {
  atOther,
  atEthernet,
  atTokenRing,
  atFDDI,
  atPPP,
  atLoopback,
  atATM,
  atIEEE80211,
  atTunnel,
  atIEEE1394,
  atIEEE80216_WMAN,
  atWWANPP,
  atWWANPP2,
};

// Numbered as the interface table reports them.
enum class TAdapterAdminStatus : std::uint8_t { aasUnknown, aasUp, aasDown, aasTesting };
enum class TAdapterOperationalStatus : std::uint8_t {
  aosNonOperational,
  aosUnreachable,
  aosDisconnected,
  aosConnecting,
  aosConnected,
  aosOperational,
};

// The adapter type of an IANA ifType number; numbers without one give atOther.
[[nodiscard]] TAdapterType AdapterTypeFromNumber(std::uint32_t number);

// Index into the interface image list for an ifType number and an operational status.
[[nodiscard]] int InterfaceImageIndex(std::uint32_t typeNumber, std::uint32_t operStatus);

// One local adapter. Lists of "address=mask" lines keep the system's order. Linux has no WINS,
// no NetBIOS-over-TCP switch and no dynamic DNS registration flag: those fields stay empty/false.
struct TAdapter {
  std::string Description;    // "eth0 (virtio_net)": name and driver
  std::string Name;           // kernel interface name
  std::string Alias;          // administrator's alias or first alternative name, else the name
  std::string MACAddress;     // "00:1A:2B:3C:4D:5E"; empty without hardware address
  std::uint64_t MaxSpeed = 0; // bits per second; 0 when the driver does not report it
  std::uint32_t MTU = 0;
  TAdapterType Typ = TAdapterType::atOther;
  TAdapterAdminStatus AdminStatus = TAdapterAdminStatus::aasUnknown;
  TAdapterOperationalStatus OperStatus = TAdapterOperationalStatus::aosNonOperational;
  std::optional<bool> DHCPEnabled; // nullopt: the system does not let us know
  bool DNSEnabled = false;
  bool HaveWINS = false;
  bool NETBIOSEnabled = false;
  bool IPv4Enabled = true;
  bool IPv6Enabled = true;
  std::vector<std::string> IPv4Address; // never empty: "0.0.0.0=0.0.0.0" without an address
  std::vector<std::string> IPv6Address;
  std::vector<std::string> Gateways_v4;
  std::vector<std::string> Gateways_v6;
  std::vector<std::string> DHCPServers_v4;
  std::vector<std::string> DHCPServers_v6;
  std::vector<std::string> PrimaryWINS_v4;
  std::vector<std::string> PrimaryWINS_v6;
  std::vector<std::string> SecondaryWINS;
  std::vector<std::string> DNSServers_v4;
  std::vector<std::string> DNSServers_v6;
  std::string DNSSuffix;
  std::uint32_t IntfIdx = 0;
  std::uint32_t _Typ = 1;    // IANA ifType
  std::uint32_t _Status = 0; // OperStatus as a number
  int _ImageIndex = 0;
  bool _Mark = false;
};

enum TAddressTypeFlag : std::uint8_t {
  atPrimary = 0x1,
  atDynamic = 0x2,
  atDisconnected = 0x4,
  atDeleted = 0x8,
  atTransient = 0x10,
};

// A row of the address table or of the ARP cache.
struct TAddressRecord {
  std::string IP;
  std::string Mask;
  std::string Physical;
  std::uint32_t IntfIdx = 0;
  std::uint8_t Typ = 0;      // TAddressTypeFlag bits
  std::uint32_t ARPType = 0; // 1 other, 2 invalid, 3 dynamic, 4 static
};

// The text of "address=mask" lines before and after the "=".
[[nodiscard]] std::string LineAddress(const std::string& line);
[[nodiscard]] std::string LineMask(const std::string& line);

// "255.255.255.0" for 24.
[[nodiscard]] std::string PrefixToMask(std::uint8_t prefixLength);

// Builds the picture from one snapshot of the system (pure; the tests feed it fixtures).
struct TNetworkPicture {
  std::vector<TAdapter> Adapters;
  std::vector<TAddressRecord> AddressTable;
  std::vector<TAddressRecord> ARP;
  std::vector<std::string> DNSServers_v4;
  std::vector<std::string> DNSServers_v6;
  std::uint32_t BestInterfaceIdx = 0;
};
[[nodiscard]] TNetworkPicture BuildNetworkPicture(const os::TOsNetworkSnapshot& snapshot);

// Position of the first operational adapter; else of the first with a non-zero IPv4 address;
// else -1.
[[nodiscard]] int FindFirstOperational(const std::vector<TAdapter>& adapters);

// The local network configuration: one picture, replaced whole by each refresh. Thread-safe:
// readers copy out under the lock; a refresh that finds another running returns at once.
class TNetworkConfiguration {
public:
  explicit TNetworkConfiguration(os::INetworkSource& source) : FSource(source) {}

  void RefreshData();
  void Clear();
  [[nodiscard]] bool Refreshing() const { return FRefreshing.load(); }

  [[nodiscard]] TNetworkPicture Picture() const;
  [[nodiscard]] std::vector<TAdapter> Adapters() const;
  [[nodiscard]] std::size_t AdapterCount() const;
  // Copy of the adapter at the position; nullopt outside the list.
  [[nodiscard]] std::optional<TAdapter> GetAdapter(int index) const;
  [[nodiscard]] int FindAdapter(std::uint32_t intfIdx) const;
  [[nodiscard]] int FindAddress(const std::string& ip) const;
  [[nodiscard]] int FindAddressByIndex(std::uint32_t intfIdx) const;
  [[nodiscard]] int FindFirstOperational() const;
  [[nodiscard]] std::uint32_t FindFirstOperationalIntfIdx() const;
  [[nodiscard]] std::uint32_t BestInterfaceIdx() const;
  [[nodiscard]] std::vector<std::string> DNSServers_v4() const;

  // The interface the system would use to reach the internet.
  [[nodiscard]] std::string CurrentIP();
  [[nodiscard]] std::string CurrentMAC();
  [[nodiscard]] std::string CurrentNetwork();
  [[nodiscard]] std::string CurrentAdapterName();
  // Address and mask of the current interface's first IPv4 address; nullopt without one.
  [[nodiscard]] std::optional<std::pair<std::string, std::string>> CurrentAddressAndMask();

  // Octet counters of an interface; both 0 when they cannot be read.
  void GetTraffic(std::uint32_t intfIdx, std::uint64_t& in, std::uint64_t& out);

private:
  [[nodiscard]] std::optional<TAdapter> CurrentAdapter();

  os::INetworkSource& FSource;
  std::atomic<bool> FRefreshing{false};
  mutable std::mutex FLock; // guards FPicture
  TNetworkPicture FPicture;
};

} // namespace ostrel::discovery
