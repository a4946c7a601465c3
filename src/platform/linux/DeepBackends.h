#pragma once

#include "core/os/HostCredentials.h"
#include "core/os/NetApi.h"
#include "core/os/RemoteRegistry.h"
#include "core/os/Resolver.h"
#include "core/os/SmbOsProbe.h"
#include "core/os/SnmpTransport.h"
#include "core/os/Wmi.h"
#include "core/remote/Snmp.h"
#include "core/scan/DeepScan.h"

#include <memory>

namespace ostrel::platform::linux_os {

// The remote readers of the deep scan, one of each per program run, and the credentials they
// share: the network-management backend notes there which login each host accepted, and the
// registry and WMI backends log on to that host with it. A reader this build has no backend
// for stays null, and the deep stage skips its steps.
struct TDeepBackends {
  os::THostCredentials HostCredentials;
  std::unique_ptr<os::IResolver> Resolver; // names of hosts given by name
  std::unique_ptr<os::INetApi> NetApi;
  std::unique_ptr<os::ISmbOsProbe> SmbOs;
  std::unique_ptr<os::IRemoteRegistry> Registry;
  std::unique_ptr<os::IWmiLocator> Wmi;
  std::unique_ptr<os::ISnmpTransport> SnmpTransport;
  std::unique_ptr<remote::ISnmpQuery> Snmp; // over SnmpTransport

  // The readers as the deep stage takes them; valid as long as this object.
  [[nodiscard]] scan::TDeepServices Services() const {
    return {NetApi.get(), SmbOs.get(), Registry.get(), Wmi.get(), Snmp.get()};
  }
};

// The backends of this system. The one place that composes them, for the command line and the
// GUI alike.
[[nodiscard]] std::unique_ptr<TDeepBackends> MakeDeepBackends();

} // namespace ostrel::platform::linux_os
