#include "platform/linux/ProbeBackends.h"

#include "platform/linux/LinuxArpRequester.h"
#include "platform/linux/LinuxIcmpEcho.h"
#include "platform/linux/LinuxLocalAdapters.h"
#include "platform/linux/LinuxResolver.h"
#include "platform/linux/LinuxSynSweepSocket.h"
#include "platform/linux/ProcArpCache.h"
#include "platform/linux/UdpNodeStatusTransport.h"

namespace ostrel::platform::linux_os {

TProbeBackends MakeProbeBackends() {
  TProbeBackends backends;
  backends.Icmp = std::make_unique<TLinuxIcmpEcho>();
  backends.ArpRequester = std::make_unique<TLinuxArpRequester>();
  backends.ArpCache = std::make_unique<TProcArpCache>();
  backends.LocalAdapters = std::make_unique<TLinuxLocalAdapters>();
  backends.NodeStatus = std::make_unique<TUdpNodeStatusTransport>();
  backends.Resolver = std::make_unique<TLinuxResolver>();
  backends.TcpConnector = MakeTcpConnector(); // SYN sweeps where a raw socket can be had
  return backends;
}

} // namespace ostrel::platform::linux_os
