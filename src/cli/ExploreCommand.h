#pragma once

#include "cli/Cli.h"
#include "cli/LoginPassword.h"
#include "core/os/AccountReader.h"
#include "core/os/Cancel.h"
#include "core/os/EventLogReader.h"
#include "core/os/MachineJournalReader.h"
#include "core/os/NetApi.h"
#include "core/os/PerfCounters.h"
#include "core/os/Resolver.h"
#include "core/os/ShareReader.h"
#include "core/os/SystemReaders.h"
#include "core/os/TcpConnector.h"
#include "core/os/Wmi.h"

namespace ostrel::cli {

// What "explore" reads through; a null reader makes its page fail with "not supported". Not
// owned.
struct TExploreServices {
  os::IShareReader* Shares = nullptr;
  os::IServiceReader* Services = nullptr;
  os::IProcessReader* Processes = nullptr;
  os::ISoftwareReader* Software = nullptr;
  os::ITerminalSessionReader* TerminalSessions = nullptr;
  os::IAccountReader* Accounts = nullptr;
  os::IEventLogReader* EventLogs = nullptr;
  os::IMachineJournalReader* Journal = nullptr;
  os::IPerfCounters* Counters = nullptr;
  os::ITcpConnector* Tcp = nullptr;
  os::IWmiLocator* Wmi = nullptr;
  os::INetApi* NetApi = nullptr;     // the login of --user
  os::IResolver* Resolver = nullptr; // the address of a host given by name (ports page)
  std::string LocalMachineName;      // this machine's name, for its journal
  // Non-zero stops a port scan or an event-log read; what was read by then is printed.
  const os::TCancelCounter* Cancel = nullptr;
  bool ShowProgress = false; // the port scan's progress on the error stream
};

// "explore HOST PAGE [OPTIONS]": one page of the device explorer for a host, as a table, the
// page's export text or JSON.
int RunExploreCommand(const TArgs& args, TCliContext& context);

// The command over given readers (tests hand in fakes).
int RunExploreWith(const TArgs& args, TCliContext& context, const TExploreServices& services,
                   const TPasswordSource& password);

} // namespace ostrel::cli
