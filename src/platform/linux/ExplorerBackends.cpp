#include "platform/linux/ExplorerBackends.h"

#include "core/explorer/windows/AccountReader.h"
#include "core/explorer/windows/ShareReader.h"
#include "platform/linux/LinuxTcpConnector.h"

namespace ostrel::platform::linux_os {

std::unique_ptr<TExplorerBackends> MakeExplorerBackends(const TDeepBackends& deep) {
  auto backends = std::make_unique<TExplorerBackends>();
  backends->Tcp = std::make_unique<TLinuxTcpConnector>();
  if (deep.NetApi)
    backends->Shares = explorer::MakeWindowsShareReader(*deep.NetApi, deep.Wmi.get());
  if (deep.NetApi)
    backends->Accounts = explorer::MakeWindowsAccountReader(*deep.NetApi);
  return backends;
}

} // namespace ostrel::platform::linux_os
