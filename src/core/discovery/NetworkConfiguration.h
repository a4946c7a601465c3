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
  Other,
  Ethernet,
  TokenRing,
  FDDI,
  PPP,
  Loopback,
  ATM,
  IEEE80211,
  Tunnel,
  IEEE1394,
  IEEE80216WMAN,
  WWANPP,
  WWANPP2,
};

// Numbered as the interface table reports them.
enum class TAdapterAdminStatus : std::uint8_t { Unknown, Up, Down, Testing };
enum class TAdapterOperationalStatus : std::uint8_t {
  NonOperational,
  Unreachable,
  Disconnected,
  Connecting,
  Connected,
  Operational,
};

// The adapter type of an IANA ifType number; numbers without one give Other.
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
  TAdapterType Typ = TAdapterType::Other;
  TAdapterAdminStatus AdminStatus = TAdapterAdminStatus::Unknown;
  TAdapterOperationalStatus OperStatus = TAdapterOperationalStatus::NonOperational;
  std::optional<bool> DHCPEnabled; // nullopt: the system does not let us know
  bool DNSEnabled = false;
  bool HaveWINS = false;
  bool NETBIOSEnabled = false;
  bool IPv4Enabled = true;
  bool IPv6Enabled = true;
  std::vector<std::string> IPv4Address; // never empty: "0.0.0.0=0.0.0.0" without an address
  std::vector<std::string> IPv6Address;
  std::vector<std::string> GatewaysV4;
  std::vector<std::string> GatewaysV6;
  std::vector<std::string> DHCPServersV4;
  std::vector<std::string> DHCPServersV6;
  std::vector<std::string> PrimaryWINSV4;
  std::vector<std::string> PrimaryWINSV6;
  std::vector<std::string> SecondaryWINS;
  std::vector<std::string> DNSServersV4;
  std::vector<std::string> DNSServersV6;
  std::string DNSSuffix;
  std::uint32_t IntfIdx = 0;
  std::uint32_t TypeNumber = 1;   // IANA ifType
  std::uint32_t StatusNumber = 0; // OperStatus as a number
  int ImageIndex = 0;
  bool Mark = false;
};

// Bits of TAddressRecord::Typ.
inline constexpr std::uint8_t kAddressPrimary = 0x1;
inline constexpr std::uint8_t kAddressDynamic = 0x2;
inline constexpr std::uint8_t kAddressDisconnected = 0x4;
inline constexpr std::uint8_t kAddressDeleted = 0x8;
inline constexpr std::uint8_t kAddressTransient = 0x10;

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
  std::vector<std::string> DNSServersV4;
  std::vector<std::string> DNSServersV6;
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
  [[nodiscard]] std::vector<std::string> DNSServersV4() const;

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
