#include "core/explorer/windows/ShareReader.h"

#include "core/explorer/windows/ShareEnumeration.h"
#include "core/remote/Wmi.h"

#include <charconv>

namespace ostrel::explorer {

namespace {

constexpr std::uint32_t kShareTypeMask = 0x0F; // drops the special and temporary flags
constexpr std::uint32_t kGuestSession = 1;     // Win32_ServerSession.SessionType

std::uint32_t Number(const std::string& text) {
  std::uint32_t value = 0;
  const auto* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && last == end ? value : 0;
}

} // namespace

TWindowsShareReader::TWindowsShareReader(os::INetApi& netApi, os::IWmiLocator* wmi)
    : FNetApi(netApi), FWmi(wmi) {}

std::uint32_t TWindowsShareReader::GetSharedResources(const std::string& host,
                                                      os::TSharedResources& shares) {
  shares.clear();
  const auto server = NetServerName(host);
  std::vector<os::TShareInfo1> entries;
  const auto status = EnumerateAll(entries, [&](auto& batch, std::uint32_t& resume) {
    return FNetApi.ShareEnum(server, batch, resume);
  });
  for (const auto& entry : entries)
    shares.push_back({entry.NetName, entry.Remark, entry.Type & kShareTypeMask});
  return status;
}

std::uint32_t TWindowsShareReader::GetOpenFiles(const std::string& host, os::TOpenFiles& files) {
  files.clear();
  const auto server = NetServerName(host);
  std::vector<os::TFileInfo3> entries;
  const auto status = EnumerateAll(entries, [&](auto& batch, std::uint32_t& resume) {
    return FNetApi.FileEnum(server, batch, resume);
  });
  for (const auto& entry : entries) {
    os::TOpenFile file;
    file.ID = entry.Id;
    file.Mode = entry.Permissions;
    file.Locks = entry.NumLocks;
    file.Name = entry.PathName;
    file.UserName = entry.UserName;
    files.push_back(std::move(file));
  }
  return status;
}

std::uint32_t TWindowsShareReader::CloseFile(const std::string& host, std::uint32_t id) {
  return FNetApi.FileClose(NetServerName(host), id);
}

std::uint32_t TWindowsShareReader::GetSessions(const std::string& host, os::TSessions& sessions) {
  sessions.clear();
  if (FWmi == nullptr)
    return os::kNetCallNotSupported;
  std::unique_ptr<os::IWmiServices> services;
  if (!remote::WMIConnect(*FWmi, host, "", "", std::string(remote::kWmiDefaultNamespace), services))
    return kWmiUnavailable;
  os::TInstances instances;
  try {
    remote::WMIQuery(services.get(), "SELECT * FROM Win32_ServerSession", instances);
  } catch (const os::EWmiError&) {
    remote::WMIDisconnect(services);
    return kWmiUnavailable;
  }
  remote::WMIDisconnect(services);
  for (std::size_t i = 0; i < instances.size(); ++i) {
    const auto value = [&](std::string_view name) {
      return remote::WMIGetValue(instances, name, i);
    };
    os::TSessionRecord session;
    session.Name = value("ComputerName");
    session.UserName = value("UserName");
    session.Typ = value("ClientType");
    session.OpenFiles = Number(value("ResourcesOpened"));
    session.ConnectedTime = Number(value("ActiveTime"));
    session.IdleTime = Number(value("IdleTime"));
    session.Guest = Number(value("SessionType")) == kGuestSession;
    session.Transport = value("TransportName");
    sessions.push_back(std::move(session));
  }
  return os::kNetSuccess;
}

std::unique_ptr<os::IShareReader> MakeWindowsShareReader(os::INetApi& netApi,
                                                         os::IWmiLocator* wmi) {
  return std::make_unique<TWindowsShareReader>(netApi, wmi);
}

} // namespace ostrel::explorer
