#pragma once

#include "core/os/NetApi.h"
#include "core/os/ShareReader.h"
#include "core/os/Wmi.h"

#include <memory>

namespace ostrel::explorer {

// Status of GetSessions when WMI could not be reached or the query failed.
inline constexpr std::uint32_t kWmiUnavailable = 1722; // RPC_S_SERVER_UNAVAILABLE

// The shares, open files and sessions of a Windows machine. Shares and open files come from
// the network-management calls (share level 1, file level 3). Sessions come from WMI's
// Win32_ServerSession, since Samba's libnetapi offers no session enumeration. Thread-safe when
// its backends are; keeps no state between calls.
class TWindowsShareReader final : public os::IShareReader {
public:
  // `wmi` may be null: sessions then answer 50 (not supported).
  TWindowsShareReader(os::INetApi& netApi, os::IWmiLocator* wmi);

  std::uint32_t GetSharedResources(const std::string& host, os::TSharedResources& shares) override;
  std::uint32_t GetOpenFiles(const std::string& host, os::TOpenFiles& files) override;
  std::uint32_t GetSessions(const std::string& host, os::TSessions& sessions) override;
  std::uint32_t CloseFile(const std::string& host, std::uint32_t id) override;

private:
  os::INetApi& FNetApi;
  os::IWmiLocator* FWmi;
};

[[nodiscard]] std::unique_ptr<os::IShareReader> MakeWindowsShareReader(os::INetApi& netApi,
                                                                       os::IWmiLocator* wmi);

} // namespace ostrel::explorer
