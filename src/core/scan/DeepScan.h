#pragma once

#include "core/os/NetApi.h"
#include "core/os/RemoteRegistry.h"
#include "core/os/SmbOsProbe.h"
#include "core/os/Wmi.h"
#include "core/remote/Snmp.h"
#include "core/scan/DeepStage.h"

#include <optional>
#include <string_view>

namespace ostrel::scan {

// The remote readers of the deep stage. A reader that is null (a build without that backend)
// makes its steps do nothing.
struct TDeepServices {
  os::INetApi* NetApi = nullptr;    // server, workstation, users, clock, IPC$ connections
  os::ISmbOsProbe* SmbOs = nullptr; // OS and names from the SMB2 challenge
  os::IRemoteRegistry* Registry = nullptr;
  os::IWmiLocator* Wmi = nullptr;
  remote::ISnmpQuery* Snmp = nullptr;
};

// The deep queries of a live host, in this order: the stored credentials' IPC$ connections,
// server information (Desc, Flags, OS), workstation information (MachineName, Domain, OS), the
// SMB2 OS probe when the OS is still unknown, logged-on users, the registry ("REGISTRY"), the
// processor, the clock and uptime, the machine name, SNMP ("SNMP") and WMI ("WMI"), with cancel
// checks between the steps. The connections it opened are closed whatever ends it.
class TDeepScan final : public IDeepStage {
public:
  explicit TDeepScan(TDeepServices services) : FServices(services) {}
  bool Run(model::TTaskRecord& item, const TDeepStageHooks& hooks) override;

private:
  TDeepServices FServices;
};

// The WMI queries of the deep stage on an open connection, writing the record's fields. Errors
// of a query reach the caller (os::EWmiError).
void ReadWmiFacts(os::IWmiServices& services, model::TNetObject& device);

// A CIM date-time text (yyyymmddHHMMSS.ffffff+zzz) as a date-time of its own clock; empty when
// the text does not encode a valid date and time.
[[nodiscard]] std::optional<model::TDateTime> CimDateTimeToDateTime(std::string_view text);

} // namespace ostrel::scan
