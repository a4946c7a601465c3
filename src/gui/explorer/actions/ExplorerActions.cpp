#include "gui/explorer/actions/ExplorerActions.h"

#include "core/explorer/WakeOnLan.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/explorer/actions/RemoteExecuteDialog.h"
#include "gui/explorer/actions/RemoteShutdownDialog.h"
#include "gui/lookups/BackgroundWork.h"

#include <exception>

namespace ostrel::gui {
namespace {

// The failure text users see, with the reason on its own line when there is one.
QString FailureText(const QString& text, const std::exception& error) {
  const QString reason = QString::fromUtf8(error.what()).trimmed();
  return reason.isEmpty() ? text : text + QStringLiteral("\r\n") + reason;
}

} // namespace

TExplorerActions::TExplorerActions(os::IRemoteActions* actions, os::IBroadcastSender* broadcast,
                                   QWidget* window, TLMForm* mainForm, QObject* parent)
    : QObject(parent), FActions(actions), FBroadcast(broadcast), FWindow(window),
      FMainForm(mainForm) {}

void TExplorerActions::RemoteExecute() {
  if (FTarget.Host.empty())
    return;
  QString host;
  QString user;
  QString password;
  QString command;
  {
    TRemoteExecuteDialog dialog(FWindow, FMainForm, QString::fromStdString(FTarget.Host));
    if (!dialog.Exec())
      return;
    host = dialog.Host();
    user = dialog.User();
    password = dialog.Password();
    command = dialog.CommandLine();
  }
  if (command.trimmed().isEmpty()) {
    ErrorBox(tr("Remote Execute request FAILED.") + QStringLiteral("\r\n") +
             tr("No command line was given."));
    return;
  }
  if (!ConfirmBox(tr("Start \"%1\" on %2?").arg(command, host)))
    return;
  if (FActions == nullptr) {
    ErrorBox(tr("Remote Execute request FAILED.") + QStringLiteral("\r\n") +
             tr("This build cannot start programs on other machines."));
    return;
  }
  try {
    std::uint32_t pid = 0;
    RunWhileWaiting([&] {
      pid = FActions->Execute(host.toStdString(), user.toStdString(), password.toStdString(),
                              command.toStdString());
    });
    InfoBox(
        tr("Remote Execute request succesfully sent.\r\nProcess created with PID %1.").arg(pid));
  } catch (const std::exception& e) {
    ErrorBox(FailureText(tr("Remote Execute request FAILED."), e));
  }
}

void TExplorerActions::RemoteShutdown() {
  if (FTarget.Host.empty())
    return;
  QString host;
  QString user;
  QString password;
  os::TShutdownRequest request;
  {
    TRemoteShutdownDialog dialog(FWindow, FMainForm, QString::fromStdString(FTarget.Host));
    if (!dialog.Exec())
      return;
    host = dialog.Host();
    user = dialog.User();
    password = dialog.Password();
    request = dialog.Request();
  }
  const QString what = request.Restart ? tr("Restart") : tr("Shut down");
  const QString question =
      FTarget.PCHost.empty() ? tr("%1 this computer?").arg(what) : tr("%1 %2?").arg(what, host);
  if (!ConfirmBox(question))
    return;
  if (FActions == nullptr) {
    ErrorBox(tr("Remote Shutdown request FAILED.") + QStringLiteral("\r\n") +
             tr("This build cannot shut machines down."));
    return;
  }
  // This machine is asked by its empty name, every other one by the host the dialog showed.
  const std::string machine = FTarget.PCHost.empty() ? std::string() : host.toStdString();
  try {
    RunWhileWaiting(
        [&] { FActions->Shutdown(machine, user.toStdString(), password.toStdString(), request); });
    InfoBox(tr("Remote Shutdown request succesfully sent."));
  } catch (const std::exception& e) {
    ErrorBox(FailureText(tr("Remote Shutdown request FAILED."), e));
  }
}

std::vector<std::string> TExplorerActions::WakeAddresses() const {
  std::vector<std::string> addresses{"255.255.255.255"};
  if (!FTarget.DirectedBroadcast.empty() && FTarget.DirectedBroadcast != addresses.front())
    addresses.push_back(FTarget.DirectedBroadcast);
  return addresses;
}

void TExplorerActions::WakeOnLan() {
  if (FTarget.Host.empty())
    return;
  const auto packet = explorer::MagicPacket(FTarget.MACAddress);
  if (!packet || FBroadcast == nullptr) {
    ErrorBox(tr("Wake on LAN FAILED."));
    return;
  }
  try {
    FBroadcast->Send(*packet, WakeAddresses(), explorer::kWakeOnLanPort, {});
    InfoBox(tr("Magic packet sent."));
  } catch (const std::exception& e) {
    ErrorBox(FailureText(tr("Wake on LAN FAILED."), e));
  }
}

} // namespace ostrel::gui
