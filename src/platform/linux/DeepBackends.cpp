#include "platform/linux/DeepBackends.h"

#include "platform/linux/wsman/WsmanWmi.h"

namespace ostrel::platform::linux_os {

std::unique_ptr<TDeepBackends> MakeDeepBackends() {
  auto backends = std::make_unique<TDeepBackends>();
  backends->Wmi = MakeWmiLocator({}, backends->HostCredentials);
  backends->Registry = MakeRemoteRegistry({}, backends->HostCredentials);
  return backends;
}

} // namespace ostrel::platform::linux_os
