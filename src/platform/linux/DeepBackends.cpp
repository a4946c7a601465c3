#include "platform/linux/DeepBackends.h"

#include "core/remote/SnmpQuery.h"

#include "platform/linux/LinuxNetApi.h"
#include "platform/linux/LinuxResolver.h"
#include "platform/linux/LinuxSmbOsProbe.h"
#include "platform/linux/UdpSnmpTransport.h"
#include "platform/linux/wsman/WsmanWmi.h"

namespace ostrel::platform::linux_os {

std::unique_ptr<TDeepBackends> MakeDeepBackends() {
  auto backends = std::make_unique<TDeepBackends>();
  backends->Resolver = std::make_unique<TLinuxResolver>();
  // Without its helper program the network-management calls fail one by one (status 59), and the
  // other readers still run.
  backends->NetApi =
      std::make_unique<TLinuxNetApi>(backends->HostCredentials, TLinuxNetApi::TOptions{});
  backends->SmbOs = std::make_unique<TLinuxSmbOsProbe>(*backends->Resolver);
  backends->SnmpTransport = std::make_unique<TUdpSnmpTransport>();
  backends->Snmp = std::make_unique<remote::TSnmpQuery>(*backends->SnmpTransport);
  backends->Wmi = MakeWmiLocator({}, backends->HostCredentials);
  backends->Registry = MakeRemoteRegistry({}, backends->HostCredentials);
  return backends;
}

} // namespace ostrel::platform::linux_os
