#pragma once

#include "cli/Cli.h"
#include "core/devices/DeviceList.h"
#include "core/model/Cred.h"
#include "core/refdata/ReferenceTables.h"
#include "core/scan/DeepStage.h"
#include "core/scan/HostProbes.h"
#include "core/scan/SystemHostProbes.h"
#include "core/scan/Targets.h"
#include "platform/linux/ProbeBackends.h"

#include <memory>

#include <functional>

namespace ostrel::cli {

// ostrel-cli scan TARGET... [OPTIONS]: scans the targets with this system's probes.
int RunScanCommand(const TArgs& args, TCliContext& context);

// Reads the stored credentials of the settings file; raises EOstrelError when it cannot.
using TStoredCredsReader = std::function<model::TCreds()>;

// The same with given probes (tests use fakes). icmpAvailable false tells the user once how to
// allow ICMP when the scan would ping. Host names among the targets go to resolve. Live hosts
// go through deepStage with --deep (none: the option finds nothing more), with the login of
// --user first and then the stored credentials.
int RunScanWith(const TArgs& args, TCliContext& context, scan::IHostProbes& probes,
                bool icmpAvailable = true, const scan::TTargetResolver& resolve = {},
                scan::IDeepStage* deepStage = nullptr, const TStoredCredsReader& storedCreds = {});

// Scans the addresses into a list that may hold records already (with the scan's default
// settings) and prints the list as the scan command does.
int RunListScan(devices::TDeviceList& list, const std::vector<net::TIPv4>& addresses, bool json,
                TCliContext& context, scan::IHostProbes& probes);

// This system's probes over the backends (which must outlive them), with the vendor tables
// they read (absent, with a note on stderr, when the tables cannot be loaded).
struct TCliProbes {
  std::unique_ptr<refdata::TReferenceTables> Tables;
  std::unique_ptr<scan::TSystemHostProbes> Probes;
};
TCliProbes MakeSystemHostProbes(platform::linux_os::TProbeBackends& backends, TCliContext& context);

// ostrel-cli open FILE.csv [--json]: prints a saved device list.
int RunOpenCommand(const TArgs& args, TCliContext& context);

} // namespace ostrel::cli
