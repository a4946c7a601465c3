#include "platform/linux/DeepBackends.h"

namespace ostrel::platform::linux_os {

std::unique_ptr<TDeepBackends> MakeDeepBackends() {
  auto backends = std::make_unique<TDeepBackends>();
  // Each backend is created here once it exists, for example:
  //   backends->NetApi = std::make_unique<TNetApiClient>(backends->HostCredentials);
  //   backends->Wmi = std::make_unique<TWsManWmiLocator>(backends->HostCredentials);
  //   backends->SnmpTransport = std::make_unique<TUdpSnmpTransport>();
  //   backends->Snmp = std::make_unique<remote::TSnmpQuery>(*backends->SnmpTransport);
  return backends;
}

} // namespace ostrel::platform::linux_os
