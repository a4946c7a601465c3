#pragma once

#include "core/os/RemoteActions.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace ostrel::gui {

class TLMForm;

// The device the dashboard's actions work on.
struct TActionTarget {
  std::string Host;       // address or name of the device; empty when none is bound
  std::string PCHost;     // Host for a remote machine, empty for this machine
  std::string MACAddress; // "00-11-22-33-44-55"; empty when not known
  // The broadcast address of the device's own network ("192.168.1.255"); empty when not known.
  std::string DirectedBroadcast;
};

// The dashboard's actions on the bound device: "Remote Execute...", "Remote Shutdown..." and
// "Wake on LAN". Each asks the user first (the dialogs, then a confirmation) and tells the
// outcome in a message box. The remote work runs off the interface thread while the window keeps
// repainting.
class TExplorerActions : public QObject {
  Q_OBJECT

public:
  // `actions` and `broadcast` may be null (this build has no such backend); both must outlive
  // this object. `mainForm` lends the dialogs its settings storage.
  TExplorerActions(os::IRemoteActions* actions, os::IBroadcastSender* broadcast, QWidget* window,
                   TLMForm* mainForm, QObject* parent = nullptr);

  void SetTarget(const TActionTarget& target) { FTarget = target; }
  [[nodiscard]] const TActionTarget& Target() const { return FTarget; }

  // The wake packet's addresses: the limited broadcast, then the device's network's own.
  [[nodiscard]] std::vector<std::string> WakeAddresses() const;

public slots:
  void RemoteExecute();
  void RemoteShutdown();
  void WakeOnLan();

private:
  os::IRemoteActions* FActions;
  os::IBroadcastSender* FBroadcast;
  QWidget* FWindow;
  TLMForm* FMainForm;
  TActionTarget FTarget;
};

} // namespace ostrel::gui
