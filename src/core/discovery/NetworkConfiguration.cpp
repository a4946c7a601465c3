#include "core/discovery/NetworkConfiguration.h"

#include "core/net/IPv4.h"
#include "core/net/IPv6.h"
#include "core/settings/SameText.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace ostrel::discovery {

namespace {

constexpr std::uint32_t kInternetProbeIndexNone = 0;

std::string MacText(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty() || std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 0; }))
    return {};
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (!text.empty())
      text += ':';
    text += fmt::format("{:02X}", byte);
  }
  return text;
}

std::string AddressText(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() == 4)
    return net::IPv4ToStr(net::TIPv4::FromOctets(bytes[0], bytes[1], bytes[2], bytes[3]));
  if (bytes.size() == 16)
    return net::IPv6ToStr(net::In6AddrToIPv6(std::span<const std::uint8_t, 16>(bytes.data(), 16)));
  return {};
}

TAdapterOperationalStatus OperStatusOf(const os::TOsLink& link) {
  if (!link.AdminUp)
    return TAdapterOperationalStatus::NonOperational;
  switch (link.OperState) {
  case os::TLinkOperState::Up:
    return TAdapterOperationalStatus::Operational;
  case os::TLinkOperState::Dormant:
    return TAdapterOperationalStatus::Connecting;
  case os::TLinkOperState::Down:
    return TAdapterOperationalStatus::Disconnected;
  case os::TLinkOperState::Unknown:
    break;
  }
  // Tunnels and some virtual links never report a state; their carrier tells.
  return link.Carrier ? TAdapterOperationalStatus::Operational
                      : TAdapterOperationalStatus::Disconnected;
}

void AppendUnique(std::vector<std::string>& list, const std::string& value) {
  if (std::find(list.begin(), list.end(), value) == list.end())
    list.push_back(value);
}

TAdapter MakeAdapter(const os::TOsLink& link) {
  TAdapter adapter;
  adapter.Name = link.Name;
  adapter.Description =
      link.Driver.empty() ? link.Name : fmt::format("{} ({})", link.Name, link.Driver);
  adapter.Alias = link.Alias.empty() ? link.Name : link.Alias;
  adapter.MACAddress = MacText(link.Mac);
  adapter.MaxSpeed = link.SpeedBitsPerSecond;
  adapter.MTU = link.Mtu;
  adapter.TypeNumber = link.IfType;
  adapter.Typ = AdapterTypeFromNumber(link.IfType);
  adapter.AdminStatus = link.AdminUp ? TAdapterAdminStatus::Up : TAdapterAdminStatus::Down;
  adapter.OperStatus = OperStatusOf(link);
  adapter.StatusNumber = static_cast<std::uint32_t>(adapter.OperStatus);
  adapter.IPv6Enabled = link.IPv6Enabled;
  adapter.IntfIdx = link.Index;
  adapter.ImageIndex = InterfaceImageIndex(adapter.TypeNumber, adapter.StatusNumber);
  return adapter;
}

bool IsIPv6Text(const std::string& text) {
  return text.find(':') != std::string::npos;
}

} // namespace

TAdapterType AdapterTypeFromNumber(std::uint32_t number) {
  static constexpr std::array<std::pair<std::uint32_t, TAdapterType>, 13> kTypes{{
      {1, TAdapterType::Other},
      {6, TAdapterType::Ethernet},
      {9, TAdapterType::TokenRing},
      {15, TAdapterType::FDDI},
      {23, TAdapterType::PPP},
      {24, TAdapterType::Loopback},
      {37, TAdapterType::ATM},
      {71, TAdapterType::IEEE80211},
      {131, TAdapterType::Tunnel},
      {144, TAdapterType::IEEE1394},
      {237, TAdapterType::IEEE80216WMAN},
      {243, TAdapterType::WWANPP},
      {244, TAdapterType::WWANPP2},
  }};
  for (const auto& [value, type] : kTypes) {
    if (value == number)
      return type;
  }
  return TAdapterType::Other;
}

int InterfaceImageIndex(std::uint32_t typeNumber, std::uint32_t operStatus) {
  if (operStatus <= 3)
    return 0;
  switch (typeNumber) {
  case 1:
    return 1;
  case 6:
  case 9:
    return 7;
  case 15:
    return 9;
  case 23:
    return 2;
  case 24:
    return 10;
  case 37:
    return 3;
  case 71:
  case 237:
    return 8;
  case 131:
    return 11;
  case 144:
    return 4;
  case 243:
  case 244:
    return 12;
  default:
    return 0;
  }
}

std::string LineAddress(const std::string& line) {
  return line.substr(0, line.find('='));
}

std::string LineMask(const std::string& line) {
  const auto at = line.find('=');
  return at == std::string::npos ? std::string() : line.substr(at + 1);
}

std::string PrefixToMask(std::uint8_t prefixLength) {
  const unsigned bits = std::min<unsigned>(prefixLength, 32);
  const std::uint32_t mask = bits == 0 ? 0U : ~std::uint32_t{0} << (32U - bits);
  return net::IPv4ToStr(net::TIPv4{mask});
}

TNetworkPicture BuildNetworkPicture(const os::TOsNetworkSnapshot& snapshot) {
  TNetworkPicture picture;
  for (const os::TOsLink& link : snapshot.Links) {
    // The loopback interface is no adapter; its addresses still go into the address table.
    if (!link.Loopback)
      picture.Adapters.push_back(MakeAdapter(link));
  }
  auto adapterOf = [&picture](std::uint32_t index) -> TAdapter* {
    for (TAdapter& adapter : picture.Adapters) {
      if (adapter.IntfIdx == index)
        return &adapter;
    }
    return nullptr;
  };
  auto linkOf = [&snapshot](std::uint32_t index) -> const os::TOsLink* {
    for (const os::TOsLink& link : snapshot.Links) {
      if (link.Index == index)
        return &link;
    }
    return nullptr;
  };

  for (const os::TOsAddress& address : snapshot.Addresses) {
    const std::string text = AddressText(address.Bytes);
    if (text.empty())
      continue;
    TAdapter* adapter = adapterOf(address.InterfaceIndex);
    if (address.IPv6) {
      if (adapter != nullptr)
        adapter->IPv6Address.push_back(text);
      continue;
    }
    const std::string mask = PrefixToMask(address.PrefixLength);
    if (adapter != nullptr)
      adapter->IPv4Address.push_back(fmt::format("{}={}", text, mask));
    TAddressRecord row;
    row.IP = text;
    row.Mask = mask;
    row.IntfIdx = address.InterfaceIndex;
    if (!address.Secondary)
      row.Typ |= kAddressPrimary;
    if (!address.Permanent)
      row.Typ |= kAddressDynamic;
    if (address.Temporary)
      row.Typ |= kAddressTransient;
    if (const os::TOsLink* link = linkOf(address.InterfaceIndex);
        link != nullptr && !link->Carrier && !link->Loopback)
      row.Typ |= kAddressDisconnected;
    picture.AddressTable.push_back(row);
  }

  for (const os::TOsRoute& route : snapshot.Routes) {
    if (route.PrefixLength != 0 || route.Gateway.empty())
      continue;
    TAdapter* adapter = adapterOf(route.OutputInterface);
    if (adapter == nullptr)
      continue;
    const std::string gateway = AddressText(route.Gateway);
    if (route.IPv6)
      AppendUnique(adapter->GatewaysV6, gateway);
    else
      AppendUnique(adapter->GatewaysV4, fmt::format("{}=255.255.255.255", gateway));
  }

  for (const os::TOsNeighbour& neighbour : snapshot.Neighbours) {
    if (neighbour.Address.size() != 4)
      continue;
    TAddressRecord row;
    row.IP = AddressText(neighbour.Address);
    row.Mask = "255.255.255.0";
    row.Physical = MacText(neighbour.Mac);
    row.IntfIdx = neighbour.InterfaceIndex;
    row.ARPType = static_cast<std::uint32_t>(neighbour.Kind);
    picture.ARP.push_back(row);
  }

  for (const std::string& server : snapshot.DnsServers) {
    if (IsIPv6Text(server))
      picture.DNSServersV6.push_back(server);
    else
      picture.DNSServersV4.push_back(server);
  }

  for (const os::TOsLinkServers& servers : snapshot.LinkServers) {
    TAdapter* adapter = adapterOf(servers.InterfaceIndex);
    if (adapter == nullptr)
      continue;
    for (const std::string& server : servers.DnsServers)
      AppendUnique(IsIPv6Text(server) ? adapter->DNSServersV6 : adapter->DNSServersV4, server);
    adapter->DNSSuffix = servers.DnsSuffix;
    adapter->DHCPEnabled = servers.DHCPEnabled;
    for (const std::string& server : servers.DHCPServersV4)
      AppendUnique(adapter->DHCPServersV4, fmt::format("{}=255.255.255.255", server));
    for (const std::string& server : servers.DHCPServersV6)
      AppendUnique(adapter->DHCPServersV6, server);
  }

  for (TAdapter& adapter : picture.Adapters) {
    if (adapter.IPv4Address.empty())
      adapter.IPv4Address.emplace_back("0.0.0.0=0.0.0.0");
  }

  picture.BestInterfaceIdx = snapshot.BestInterface.value_or(kInternetProbeIndexNone);
  if (!snapshot.BestInterface) {
    const int first = FindFirstOperational(picture.Adapters);
    picture.BestInterfaceIdx =
        first < 0 ? 0 : picture.Adapters[static_cast<std::size_t>(first)].IntfIdx;
  }
  return picture;
}

int FindFirstOperational(const std::vector<TAdapter>& adapters) {
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    if (adapters[i].OperStatus == TAdapterOperationalStatus::Operational)
      return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    const auto& lines = adapters[i].IPv4Address;
    if (!lines.empty() && net::StrToIPv4(LineAddress(lines.front())).Value != 0)
      return static_cast<int>(i);
  }
  return -1;
}

void TNetworkConfiguration::RefreshData() {
  bool expected = false;
  if (!FRefreshing.compare_exchange_strong(expected, true))
    return;
  struct TClearFlag {
    std::atomic<bool>& Flag;
    ~TClearFlag() { Flag = false; }
  } clearFlag{FRefreshing};
  TNetworkPicture picture = BuildNetworkPicture(FSource.ReadNetwork());
  const std::lock_guard lock(FLock);
  FPicture = std::move(picture);
}

void TNetworkConfiguration::Clear() {
  const std::lock_guard lock(FLock);
  FPicture = {};
}

TNetworkPicture TNetworkConfiguration::Picture() const {
  const std::lock_guard lock(FLock);
  return FPicture;
}

std::vector<TAdapter> TNetworkConfiguration::Adapters() const {
  const std::lock_guard lock(FLock);
  return FPicture.Adapters;
}

std::size_t TNetworkConfiguration::AdapterCount() const {
  const std::lock_guard lock(FLock);
  return FPicture.Adapters.size();
}

std::optional<TAdapter> TNetworkConfiguration::GetAdapter(int index) const {
  const std::lock_guard lock(FLock);
  if (index < 0 || static_cast<std::size_t>(index) >= FPicture.Adapters.size())
    return std::nullopt;
  return FPicture.Adapters[static_cast<std::size_t>(index)];
}

int TNetworkConfiguration::FindAdapter(std::uint32_t intfIdx) const {
  const std::lock_guard lock(FLock);
  for (std::size_t i = 0; i < FPicture.Adapters.size(); ++i) {
    if (FPicture.Adapters[i].IntfIdx == intfIdx)
      return static_cast<int>(i);
  }
  return -1;
}

int TNetworkConfiguration::FindAddress(const std::string& ip) const {
  const std::lock_guard lock(FLock);
  for (std::size_t i = 0; i < FPicture.AddressTable.size(); ++i) {
    if (settings::SameText(FPicture.AddressTable[i].IP, ip))
      return static_cast<int>(i);
  }
  return -1;
}

int TNetworkConfiguration::FindAddressByIndex(std::uint32_t intfIdx) const {
  const std::lock_guard lock(FLock);
  for (std::size_t i = 0; i < FPicture.AddressTable.size(); ++i) {
    if (FPicture.AddressTable[i].IntfIdx == intfIdx)
      return static_cast<int>(i);
  }
  return -1;
}

int TNetworkConfiguration::FindFirstOperational() const {
  const std::lock_guard lock(FLock);
  return discovery::FindFirstOperational(FPicture.Adapters);
}

std::uint32_t TNetworkConfiguration::FindFirstOperationalIntfIdx() const {
  const std::lock_guard lock(FLock);
  const int position = discovery::FindFirstOperational(FPicture.Adapters);
  return position < 0 ? 0 : FPicture.Adapters[static_cast<std::size_t>(position)].IntfIdx;
}

std::uint32_t TNetworkConfiguration::BestInterfaceIdx() const {
  const std::lock_guard lock(FLock);
  return FPicture.BestInterfaceIdx;
}

std::vector<std::string> TNetworkConfiguration::DNSServersV4() const {
  const std::lock_guard lock(FLock);
  return FPicture.DNSServersV4;
}

std::optional<TAdapter> TNetworkConfiguration::CurrentAdapter() {
  bool empty = false;
  {
    const std::lock_guard lock(FLock);
    empty = FPicture.AddressTable.empty();
  }
  if (empty)
    RefreshData();
  const std::lock_guard lock(FLock);
  for (const TAdapter& adapter : FPicture.Adapters) {
    if (adapter.IntfIdx == FPicture.BestInterfaceIdx)
      return adapter;
  }
  return std::nullopt;
}

std::string TNetworkConfiguration::CurrentIP() {
  const auto adapter = CurrentAdapter();
  if (!adapter)
    return {};
  const std::lock_guard lock(FLock);
  for (const TAddressRecord& row : FPicture.AddressTable) {
    if (row.IntfIdx == adapter->IntfIdx)
      return row.IP;
  }
  return {};
}

std::string TNetworkConfiguration::CurrentMAC() {
  const auto adapter = CurrentAdapter();
  return adapter ? adapter->MACAddress : std::string();
}

std::string TNetworkConfiguration::CurrentNetwork() {
  const auto adapter = CurrentAdapter();
  return adapter ? adapter->Alias : std::string();
}

std::string TNetworkConfiguration::CurrentAdapterName() {
  const auto adapter = CurrentAdapter();
  return adapter ? adapter->Name : std::string();
}

std::optional<std::pair<std::string, std::string>> TNetworkConfiguration::CurrentAddressAndMask() {
  const auto adapter = CurrentAdapter();
  if (!adapter || adapter->IPv4Address.empty())
    return std::nullopt;
  const std::string& line = adapter->IPv4Address.front();
  if (net::StrToIPv4(LineAddress(line)).Value == 0)
    return std::nullopt;
  return std::make_pair(LineAddress(line), LineMask(line));
}

void TNetworkConfiguration::GetTraffic(std::uint32_t intfIdx, std::uint64_t& in,
                                       std::uint64_t& out) {
  in = 0;
  out = 0;
  if (const auto traffic = FSource.ReadTraffic(intfIdx)) {
    in = traffic->ReceivedBytes;
    out = traffic->SentBytes;
  }
}

} // namespace ostrel::discovery
