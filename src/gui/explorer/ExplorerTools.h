#pragma once

#include "core/explorer/PortScan.h"
#include "core/model/FormatSettings.h"
#include "core/os/EventLogReader.h"
#include "core/os/MachineJournalReader.h"
#include "core/os/PerfCounters.h"
#include "core/os/RemoteActions.h"
#include "core/os/TcpConnector.h"
#include "core/os/Wmi.h"

#include <functional>
#include <string>

namespace ostrel::gui {

class TExplorerActions;
class TExplorerWindow;
class TLMForm;

// What the explorer's tool pages and dashboard actions work with. Every pointer may be null
// (the page then says it is not available in this build), and must outlive the window.
struct TExplorerTools {
  os::IEventLogReader* EventLogs = nullptr;
  os::IMachineJournalReader* Journal = nullptr;
  os::IPerfCounters* Counters = nullptr;
  os::ITcpConnector* Tcp = nullptr;
  os::IWmiLocator* Wmi = nullptr;
  os::IRemoteActions* Actions = nullptr;
  os::IBroadcastSender* Broadcast = nullptr;
  explorer::TPortScanOptions PortScan;
  // The broadcast address of the local network a dotted address belongs to ("" when none of
  // this machine's networks holds it).
  std::function<std::string(const std::string& address)> DirectedBroadcast;
  model::TFormatSettings Format = model::FixedFormatSettings();
};

// Puts the tool pages (port scanner, event logs, WMI console, performance counters, journal) into
// a new explorer window and connects its dashboard buttons to the remote actions, which follow
// the bound device. The actions object is owned by the window.
TExplorerActions* AttachExplorerTools(TExplorerWindow& window, const TExplorerTools& tools,
                                      TLMForm* mainForm);

} // namespace ostrel::gui
