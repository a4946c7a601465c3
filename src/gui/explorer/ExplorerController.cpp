#include "gui/explorer/ExplorerController.h"

#include "core/devices/DeviceList.h"
#include "core/net/IPv4.h"
#include "core/scan/ScanEngine.h"
#include "gui/dialogs/MessageBoxes.h"

namespace ostrel::gui {

TExplorerController::TExplorerController(TWindow window, TTheme& theme, TExplorerServices services,
                                         TLMForm* mainForm, QObject* parent)
    : QObject(parent), FWindow(std::move(window)), FTheme(theme), FServices(std::move(services)),
      FMainForm(mainForm) {}

TExplorerController::~TExplorerController() = default;

void TExplorerController::Open(const model::TNetObject* device) {
  if (FExplorer == nullptr) {
    TExplorerOwner owner;
    owner.Prefs = FWindow.Prefs;
    if (FWindow.Devices != nullptr) {
      owner.FindObject = [devices = FWindow.Devices](const std::string& host,
                                                     model::TNetObject& record) {
        if (net::IsIPv4(host))
          return devices->FindObject(net::StrToIPv4(host), record);
        return devices->FindObject(host, record);
      };
    }
    FExplorer = std::make_unique<TExplorerWindow>(FTheme, FServices, owner, FMainForm);
    connect(FExplorer.get(), &TExplorerWindow::RefreshDeviceRequested, this,
            &TExplorerController::RefreshDevice);
    AttachExplorerTools(*FExplorer, FServices.Tools, FMainForm);
    emit WindowCreated(FExplorer.get());
    if (FMainForm != nullptr)
      FExplorer->CenterTo(FMainForm);
  }
  FExplorer->SetRefreshEnabled(!FScanning && FWindow.Engine != nullptr);
  FExplorer->show();
  FExplorer->raise();
  FExplorer->activateWindow();
  if (device != nullptr)
    FExplorer->SetDevice(*device);
}

void TExplorerController::DeviceMerged(const model::TNetObject& record) {
  if (FExplorer == nullptr || FExplorer->Host().empty() || record.IPv4Address.empty())
    return;
  if (QString::fromStdString(record.IPv4Address)
          .compare(QString::fromStdString(FExplorer->Device().IPv4Address), Qt::CaseInsensitive) ==
      0)
    FExplorer->SetDevice(record);
}

void TExplorerController::PrefsChanged() {
  if (FExplorer == nullptr)
    return;
  FExplorer->ReloadCredentials();
  if (!FExplorer->Host().empty())
    FExplorer->SetDevice(FExplorer->Device());
}

void TExplorerController::SetScanning(bool scanning) {
  FScanning = scanning;
  if (FExplorer != nullptr)
    FExplorer->SetRefreshEnabled(!scanning && FWindow.Engine != nullptr);
}

void TExplorerController::RefreshDevice(const QString& host) {
  if (FWindow.Engine == nullptr || FWindow.Prefs == nullptr || FWindow.Engine->Scanning())
    return;
  model::TPrefs prefs = *FWindow.Prefs;
  prefs.Extra = true;
  prefs.SNMP = true;
  prefs.WMI = true;
  prefs.PERF = true;
  prefs.REGISTRY = true;
  try {
    FWindow.Engine->IPRangeScan({host.toStdString()}, prefs);
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
  if (FWindow.ListChanged)
    FWindow.ListChanged();
}

} // namespace ostrel::gui
