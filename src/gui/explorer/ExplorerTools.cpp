#include "gui/explorer/ExplorerTools.h"

#include "gui/explorer/ExplorerWindow.h"
#include "gui/explorer/actions/ExplorerActions.h"
#include "gui/explorer/pages/EventLogPage.h"
#include "gui/explorer/pages/JournalPage.h"
#include "gui/explorer/pages/PerfPage.h"
#include "gui/explorer/pages/PortScanPage.h"
#include "gui/explorer/pages/WmiPage.h"

namespace ostrel::gui {

TExplorerActions* AttachExplorerTools(TExplorerWindow& window, const TExplorerTools& tools,
                                      TLMForm* mainForm) {
  if (tools.Tcp != nullptr)
    window.SetPage(TExplorerWindow::PortScanner, new TPortScanPage(*tools.Tcp, tools.PortScan));
  window.SetPage(TExplorerWindow::EventLog, new TEventLogPage(tools.EventLogs, tools.Format));
  window.SetPage(TExplorerWindow::Wmi, new TWmiPage(tools.Wmi));
  window.SetPage(TExplorerWindow::Counters, new TPerfPage(tools.Counters, tools.Format));
  window.SetPage(TExplorerWindow::Journal, new TJournalPage(tools.Journal, tools.Format));

  auto* actions = new TExplorerActions(tools.Actions, tools.Broadcast, &window, mainForm, &window);
  auto follow = [&window, actions, broadcast = tools.DirectedBroadcast] {
    TActionTarget target;
    target.Host = window.Host();
    target.PCHost = window.PCHost();
    target.MACAddress = window.Device().MACAddress;
    if (broadcast && !window.Device().IPv4Address.empty())
      target.DirectedBroadcast = broadcast(window.Device().IPv4Address);
    actions->SetTarget(target);
  };
  QObject::connect(&window, &TExplorerWindow::DeviceBound, actions, follow);
  follow();
  QObject::connect(&window, &TExplorerWindow::RemoteExecuteRequested, actions,
                   &TExplorerActions::RemoteExecute);
  QObject::connect(&window, &TExplorerWindow::RemoteShutdownRequested, actions,
                   &TExplorerActions::RemoteShutdown);
  QObject::connect(&window, &TExplorerWindow::WakeRequested, actions, &TExplorerActions::WakeOnLan);
  return actions;
}

} // namespace ostrel::gui
