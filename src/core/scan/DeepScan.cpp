#include "core/scan/DeepScan.h"

#include "core/devices/NetObjectMerge.h"
#include "core/model/DateTimeError.h"
#include "core/model/Prefs.h"
#include "core/model/TextHelpers.h"
#include "core/remote/NetApiProbes.h"
#include "core/remote/RegistryProbes.h"
#include "core/remote/SystemText.h"
#include "core/remote/Wmi.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::scan {

namespace {

constexpr const char* kOidSysDescr = "1.3.6.1.2.1.1.1.0";
constexpr const char* kOidSysUpTime = "1.3.6.1.2.1.1.3.0";
constexpr const char* kOidSysContact = "1.3.6.1.2.1.1.4.0";
constexpr const char* kOidSysName = "1.3.6.1.2.1.1.5.0";
constexpr const char* kOidSysLocation = "1.3.6.1.2.1.1.6.0";

// Thrown at a cancel check that finds the scan cancelled.
struct TStopped {};

// A whole decimal number, 0 when the text is not one.
template <typename T> T NumberOrZero(std::string_view text) {
  T value{};
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc{} && stop == end && !text.empty() ? value : T{};
}

std::string UpperAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return text;
}

// "00:1a:2B:..." as the record writes MAC addresses, "00-1A-2B-...".
std::string RecordMac(std::string text) {
  std::replace(text.begin(), text.end(), ':', '-');
  return UpperAscii(std::move(text));
}

// The network-management calls of one stage run. A host that let one call run into its deadline
// (it takes the connection but never answers) would make every later call wait as long again;
// they end at once with the same status instead, and so does the SMB2 probe, which talks to the
// same port. Releasing connections always goes through.
class TSilentHostGuard final : public os::INetApi {
public:
  explicit TSilentHostGuard(os::INetApi& inner) : FInner(inner) {}

  [[nodiscard]] bool Silent() const { return FSilent; }

  std::uint32_t UseAdd(const std::string& host, const std::string& domain, const std::string& user,
                       const std::string& password) override {
    return Call([&] { return FInner.UseAdd(host, domain, user, password); });
  }
  std::uint32_t UseDel(const std::string& host) override { return FInner.UseDel(host); }
  std::uint32_t ServerGetInfo101(const std::string& server, os::TServerInfo101& info) override {
    return Call([&] { return FInner.ServerGetInfo101(server, info); });
  }
  std::uint32_t WkstaGetInfo(const std::string& server, std::uint32_t level,
                             os::TWkstaInfo100& info) override {
    return Call([&] { return FInner.WkstaGetInfo(server, level, info); });
  }
  std::uint32_t WkstaUserEnum(const std::string& server, std::vector<std::string>& users) override {
    return Call([&] { return FInner.WkstaUserEnum(server, users); });
  }
  std::uint32_t RemoteTOD(const std::string& server, os::TTimeOfDayInfo& info) override {
    return Call([&] { return FInner.RemoteTOD(server, info); });
  }

private:
  template <typename F> std::uint32_t Call(F&& call) {
    if (FSilent)
      return os::kNetTimeout;
    const std::uint32_t status = call();
    FSilent = status == os::kNetTimeout;
    return status;
  }

  os::INetApi& FInner;
  bool FSilent = false;
};

// The IPC$ connections that a task holds with its copy of the stored credentials. Whatever ends
// the stage closes them: Release runs from the destructor too.
class TIpcConnections {
public:
  TIpcConnections(os::INetApi* netApi, model::TCreds& creds, std::string host)
      : FNetApi(netApi), FCreds(creds), FHost(std::move(host)) {}
  ~TIpcConnections() { Release(); }
  TIpcConnections(const TIpcConnections&) = delete;
  TIpcConnections& operator=(const TIpcConnections&) = delete;

  void Open(const std::string& domain) {
    if (FNetApi == nullptr || !model::HasEnabledCred(FCreds))
      return;
    for (auto& cred : FCreds) {
      if (!cred.Enabled || cred.Activated)
        continue;
      // A user name written DOMAIN\user brings its own domain.
      const auto slash = cred.Username.find('\\');
      const bool ownDomain = slash != std::string::npos;
      cred.Activated =
          remote::ConnectIPC(*FNetApi, FHost, ownDomain ? cred.Username.substr(0, slash) : domain,
                             ownDomain ? cred.Username.substr(slash + 1) : cred.Username,
                             cred.Password) == os::kNetSuccess;
    }
  }

  // A connection whose closing fails stays marked as held.
  void Release() noexcept {
    if (FNetApi == nullptr)
      return;
    for (auto& cred : FCreds) {
      if (!cred.Enabled || !cred.Activated)
        continue;
      try {
        if (remote::DisconnectIPC(*FNetApi, FHost) == os::kNetSuccess)
          cred.Activated = false;
      } catch (...) { // NOLINT(bugprone-empty-catch): closing must not end the release
      }
    }
  }

private:
  os::INetApi* FNetApi;
  model::TCreds& FCreds;
  std::string FHost;
};

// Closes a WMI connection whatever ends the queries.
class TWmiConnection {
public:
  explicit TWmiConnection(std::unique_ptr<os::IWmiServices>& services) : FServices(services) {}
  ~TWmiConnection() { remote::WMIDisconnect(FServices); }
  TWmiConnection(const TWmiConnection&) = delete;
  TWmiConnection& operator=(const TWmiConnection&) = delete;

private:
  std::unique_ptr<os::IWmiServices>& FServices;
};

// One run of the stage for one task.
class TDeepRun {
public:
  TDeepRun(const TDeepServices& services, model::TTaskRecord& item, const TDeepStageHooks& hooks,
           const TSilentHostGuard* silentGuard)
      : FServices(services), FDevice(item.Device), FPrefs(item.Prefs), FHooks(hooks),
        FHost(remote::GetNetObjectHost(item.Device, false)), FSilentGuard(silentGuard) {}

  [[nodiscard]] const std::string& Host() const { return FHost; }

  void Steps() {
    ServerInfo();
    CheckCancel();
    WorkstationInfo();
    CheckCancel();
    if (SmbOsProbe())
      CheckCancel();
    LoggedOnUsers();
    CheckCancel();
    Registry();
    Processor();
    CheckCancel();
    RemoteClock();
    MachineName();
    CheckCancel();
    Snmp();
    CheckCancel();
    Wmi();
  }

private:
  void CheckCancel() const {
    if (FHooks.Cancelled && FHooks.Cancelled())
      throw TStopped{};
  }
  void Report() const {
    if (FHooks.Report)
      FHooks.Report();
  }

  void ServerInfo() {
    if (FServices.NetApi == nullptr)
      return;
    const auto info = remote::GetServerInfo(*FServices.NetApi, FDevice.IPv4Address);
    FDevice.Flags = info.Type;
    if (FDevice.Desc.empty())
      FDevice.Desc = info.Comment;
    if (FDevice.OS.empty())
      FDevice.OS = remote::GetOSNameFromVersion(info.PlatformId, info.VersionMajor,
                                                info.VersionMinor, FDevice.Flags);
  }

  void WorkstationInfo() {
    if (FServices.NetApi == nullptr)
      return;
    const auto info = remote::GetWkstaInfo(*FServices.NetApi, FDevice.IPv4Address, 100);
    FComputerName = info.ComputerName;
    if (!FComputerName.empty())
      FDevice.MachineName = FComputerName;
    if (!info.LanGroup.empty() &&
        !devices::SameTextIgnoringCase(info.LanGroup, FDevice.MachineName))
      FDevice.Domain = info.LanGroup;
    if (FDevice.OS.empty())
      FDevice.OS =
          remote::GetOSNameFromVersion(info.PlatformId, info.VersionMajor, info.VersionMinor, 0);
  }

  // Without an answer of the network-management calls, what the host's SMB2 challenge says:
  // the OS from its version and build, and its NetBIOS names where none are known yet.
  bool SmbOsProbe() {
    if (FServices.SmbOs == nullptr || !FDevice.OS.empty() ||
        (FSilentGuard != nullptr && FSilentGuard->Silent()))
      return false;
    const auto info = FServices.SmbOs->Probe(FHost);
    if (!info)
      return true;
    // Every Windows sends its build; Samba sends version 6.1 with build 0.
    const std::uint32_t serverType =
        info->Build == 0 ? FDevice.Flags | remote::kServerTypeXenix : FDevice.Flags;
    if (info->Major != 0)
      FDevice.OS = remote::GetOSNameFromVersion(remote::kPlatformIdNt, info->Major, info->Minor,
                                                serverType, info->Build);
    if (FComputerName.empty() && !info->NetBIOSComputer.empty()) {
      FComputerName = info->NetBIOSComputer;
      if (FDevice.MachineName.empty())
        FDevice.MachineName = FComputerName;
    }
    if (FDevice.Domain.empty() && !info->NetBIOSDomain.empty() &&
        !devices::SameTextIgnoringCase(info->NetBIOSDomain, FDevice.MachineName))
      FDevice.Domain = info->NetBIOSDomain;
    return true;
  }

  void LoggedOnUsers() {
    if (FServices.NetApi == nullptr)
      return;
    const std::string users = remote::GetLoggedOnUsers(*FServices.NetApi, FDevice.IPv4Address);
    if (!users.empty())
      FDevice.User = users;
  }

  void Registry() {
    if (!FPrefs.REGISTRY || FServices.Registry == nullptr)
      return;
    remote::TRemoteSystemInfo info;
    remote::GetRemoteSystemInfo(*FServices.Registry, FDevice.IPv4Address, info);
    FDevice.InstallDate = info.InstallDate;
    FDevice.Vendor = info.Vendor;
    FDevice.Model = info.Model;
    FDevice.BIOS = info.BIOS;
    FComputerName = info.ComputerName;
    if (!FComputerName.empty())
      FDevice.MachineName = FComputerName;
    if (!info.OS.empty())
      FDevice.OS = remote::ShortenOSName(info.OS);
    FCpuName = info.CPU;
    if (FDevice.User.empty())
      FDevice.User = remote::GetRemoteInteractiveUser(*FServices.Registry, FDevice.IPv4Address);
  }

  void Processor() {
    if (FDevice.CPU.empty() && !FCpuName.empty()) {
      FDevice.CPU = remote::CleanCPUName(FCpuName);
      FDevice.CPUCount = 1;
    }
  }

  void RemoteClock() {
    if (FServices.NetApi == nullptr)
      return;
    const auto clock = remote::GetRemoteTime(*FServices.NetApi, FDevice.IPv4Address);
    if (clock.Time.Value > 0)
      FDevice.RemoteTime = clock.Time;
    if (clock.UpTimeMs > 0)
      FDevice.SystemUpTime = clock.UpTimeMs;
  }

  void MachineName() {
    if (FDevice.Name.empty() || !FComputerName.empty())
      FDevice.MachineName = FComputerName;
    FDevice.MachineName = UpperAscii(FDevice.MachineName);
    Report();
  }

  bool QuerySnmp(const char* oid, std::string& value) {
    return FServices.Snmp->QuerySNMP(oid, remote::kSnmpCommunity, value, FDevice.IPv4Address);
  }

  void Snmp() {
    if (!FPrefs.SNMP || FServices.Snmp == nullptr)
      return;
    std::string value;
    FDevice.SNMP = QuerySnmp(kOidSysDescr, value);
    if (!FDevice.SNMP)
      return;
    // Device files separate their fields with ";".
    if (FDevice.Desc.empty())
      FDevice.Desc = model::ReplaceString(value, ";", ",");
    if (FDevice.Name.empty() && QuerySnmp(kOidSysName, value))
      FDevice.Name = model::ReplaceString(value, ";", ",");
    if (QuerySnmp(kOidSysUpTime, value)) {
      // Hundredths of a second; a number too large for milliseconds does not parse.
      const auto ticks = NumberOrZero<std::int64_t>(remote::TrimText(value));
      const bool fits = ticks <= std::numeric_limits<std::int64_t>::max() / 10;
      FDevice.SystemUpTime = fits ? ticks * 10 : 0;
    }
    if (QuerySnmp(kOidSysContact, value))
      FDevice.Contact = value;
    if (QuerySnmp(kOidSysLocation, value))
      FDevice.Location = value;
    Report();
  }

  void Wmi() {
    if (!FPrefs.WMI || FServices.Wmi == nullptr)
      return;
    const std::string nameSpace(remote::kWmiDefaultNamespace);
    std::unique_ptr<os::IWmiServices> services;
    FDevice.WMI = remote::WMIConnect(*FServices.Wmi, FHost, "", "", nameSpace, services);
    if (!FDevice.WMI && model::HasEnabledCred(FPrefs)) {
      for (const auto& cred : FPrefs.Creds) {
        if (cred.Enabled && remote::WMIConnect(*FServices.Wmi, FHost, cred.Username, cred.Password,
                                               nameSpace, services)) {
          FDevice.WMI = true;
          break;
        }
      }
    }
    if (!FDevice.WMI)
      return;
    const TWmiConnection connection(services);
    ReadWmiFacts(*services, FDevice);
    Report();
  }

  const TDeepServices& FServices;
  model::TNetObject& FDevice;
  const model::TPrefs& FPrefs;
  const TDeepStageHooks& FHooks;
  std::string FHost;
  const TSilentHostGuard* FSilentGuard; // null without network-management calls
  std::string FComputerName; // from the workstation information, replaced by the registry's
  std::string FCpuName;      // from the registry
};

std::string Value(const os::TInstances& instances, std::string_view name, std::size_t index = 0) {
  return remote::WMIGetValue(instances, name, index);
}

} // namespace

std::optional<model::TDateTime> CimDateTimeToDateTime(std::string_view text) {
  text = text.substr(0, text.find('.'));
  auto part = [&](std::size_t first, std::size_t length) {
    return first < text.size() ? NumberOrZero<int>(text.substr(first, length)) : 0;
  };
  try {
    return model::TDateTime::FromParts(
        {part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), part(12, 2)});
  } catch (const model::EDateTimeError&) {
    return std::nullopt;
  }
}

void ReadWmiFacts(os::IWmiServices& services, model::TNetObject& device) {
  os::TInstances found;

  remote::WMIQuery(&services, "select * from Win32_OperatingSystem", found);
  if (device.InstallDate.Value < model::kMinInstallDate) {
    // A date the host cannot tell leaves the field alone; the other facts still count.
    if (const auto date = CimDateTimeToDateTime(Value(found, "InstallDate")))
      device.InstallDate = *date;
  }
  const std::string os = remote::TrimText(remote::ShortenOSName(Value(found, "Name") + " " +
                                                                Value(found, "CSDVersion") + " " +
                                                                Value(found, "OSArchitecture")));
  if (!os.empty() && device.OS.empty())
    device.OS = os;

  remote::WMIQuery(&services, "select Name,Domain,Model from Win32_ComputerSystem", found);
  device.Model = Value(found, "Model");
  if (device.Name.empty())
    device.Name = Value(found, "Name");
  if (device.Domain.empty()) {
    const std::string domain = Value(found, "Domain");
    device.Domain = domain.substr(0, domain.find('.'));
  }

  remote::WMIQuery(&services, "select Name, Version from Win32_BIOS", found);
  device.BIOS =
      remote::TrimText(remote::ShortenOSName(Value(found, "Name") + " " + Value(found, "Version")));

  const int processors =
      remote::WMIQuery(&services, "select Name,MaxClockSpeed from Win32_Processor", found);
  if (processors > 0) {
    device.CPUCount = static_cast<std::uint8_t>(std::min(processors, 255));
    device.CPU = remote::CleanCPUName(Value(found, "Name"));
    device.CPUFreq = NumberOrZero<std::uint32_t>(Value(found, "MaxClockSpeed"));
  }

  const int modules =
      remote::WMIQuery(&services, "select Capacity from Win32_PhysicalMemory", found);
  std::int64_t memory = 0;
  for (int i = 0; i < modules; ++i) {
    const auto bytes =
        NumberOrZero<std::int64_t>(Value(found, "Capacity", static_cast<std::size_t>(i)));
    memory += std::max<std::int64_t>(bytes, 0) >> 20;
  }
  device.Memory = memory;

  if (device.MACAddress.empty()) {
    const int adapters = remote::WMIQuery(
        &services, "select IPAddress,MACAddress from Win32_NetworkAdapterConfiguration", found);
    for (int i = 0; i < adapters; ++i) {
      const auto index = static_cast<std::size_t>(i);
      if (devices::SameTextIgnoringCase(remote::WMIGetValue(found, "IPAddress", index, 0),
                                        device.IPv4Address)) {
        device.MACAddress = RecordMac(Value(found, "MACAddress", index));
        break;
      }
    }
  }

  if (device.UUID.empty() || device.IDNumber.empty()) {
    const int products = remote::WMIQuery(
        &services, "select UUID, IdentifyingNumber,Vendor from Win32_ComputerSystemProduct", found);
    if (products > 0) {
      if (device.UUID.empty())
        device.UUID = Value(found, "UUID");
      if (device.IDNumber.empty())
        device.IDNumber = Value(found, "IdentifyingNumber");
      if (device.Vendor.empty())
        device.Vendor = Value(found, "Vendor");
    }
  }

  // Samba's network-management library cannot list the users logged on at a host, so when no
  // other step named one, the console user WMI reports stands in (without its domain, as the
  // workstation's user list gives names). Its failure costs nothing else.
  if (!device.User.empty())
    return;
  try {
    if (remote::WMIQuery(&services, "select UserName from Win32_ComputerSystem", found) > 0) {
      const std::string user = Value(found, "UserName");
      if (user != "NULL")
        device.User = user.substr(user.find_last_of('\\') + 1);
    }
  } catch (const os::EWmiError&) {
    // the user stays unknown
  }
}

bool TDeepScan::Run(model::TTaskRecord& item, const TDeepStageHooks& hooks) {
  TDeepServices services = FServices;
  std::optional<TSilentHostGuard> guard;
  if (services.NetApi != nullptr)
    services.NetApi = &guard.emplace(*services.NetApi);
  TDeepRun run(services, item, hooks, guard ? &*guard : nullptr);
  TIpcConnections connections(services.NetApi, item.Prefs.Creds, run.Host());
  try {
    connections.Open(item.Device.Domain);
    run.Steps();
  } catch (const TStopped&) {
    return false;
  }
  return true;
}

} // namespace ostrel::scan
