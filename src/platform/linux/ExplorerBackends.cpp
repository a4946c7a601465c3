#include "platform/linux/ExplorerBackends.h"

#include "platform/linux/LinuxTcpConnector.h"
#include "platform/linux/LocalMachineBackends.h"

namespace ostrel::platform::linux_os {

std::unique_ptr<TExplorerBackends> MakeExplorerBackends(const TDeepBackends& deep) {
  static_cast<void>(deep);
  auto backends = std::make_unique<TExplorerBackends>();
  backends->Tcp = std::make_unique<TLinuxTcpConnector>();
  backends->Broadcast = MakeBroadcastSender();
  return backends;
}

} // namespace ostrel::platform::linux_os
