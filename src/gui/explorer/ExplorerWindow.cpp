#include "gui/explorer/ExplorerWindow.h"

#include "core/model/DeviceInspector.h"
#include "core/net/IPv4.h"
#include "core/remote/SystemText.h"
#include "gui/devices/InspectorView.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/explorer/PingChart.h"
#include "gui/explorer/PingThread.h"
#include "gui/explorer/PlaceholderPage.h"
#include "gui/lookups/BackgroundWork.h"
#include "gui/widgets/Theme.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ostrel::gui {

namespace {

std::string UpperText(const std::string& text) {
  return QString::fromStdString(text).toUpper().toStdString();
}

} // namespace

void TExplorerWindow::UpdateActionButtons() {
  // An action whose handler nobody connected stays disabled.
  FShutdown->setEnabled(
      isSignalConnected(QMetaMethod::fromSignal(&TExplorerWindow::RemoteShutdownRequested)));
  FExecute->setEnabled(
      isSignalConnected(QMetaMethod::fromSignal(&TExplorerWindow::RemoteExecuteRequested)));
  FWake->setEnabled(isSignalConnected(QMetaMethod::fromSignal(&TExplorerWindow::WakeRequested)));
  FRefreshDevice->setEnabled(FRefreshEnabled && isSignalConnected(QMetaMethod::fromSignal(
                                                    &TExplorerWindow::RefreshDeviceRequested)));
}

void TExplorerWindow::SetRefreshEnabled(bool enabled) {
  FRefreshEnabled = enabled;
  UpdateActionButtons();
}

void TExplorerWindow::ReloadCredentials() {
  const QString text = FLoginBox->currentText();
  FLoginBox->clear();
  if (FOwner.Prefs != nullptr)
    for (const model::TCred& cred : FOwner.Prefs->Creds)
      FLoginBox->addItem(QString::fromStdString(cred.Username));
  FLoginBox->setCurrentIndex(-1);
  FLoginBox->setEditText(text);
  UpdateLoginControls();
}

int TExplorerWindow::SelectedCredential() const {
  const int index = FLoginBox->currentIndex();
  if (index < 0 || FLoginBox->itemText(index) != FLoginBox->currentText())
    return -1;
  return index;
}

void TExplorerWindow::UpdateLoginControls() {
  // A stored credential brings its own password.
  FPwd->setEnabled(SelectedCredential() < 0);
}

bool TExplorerWindow::Busy() const {
  return FBinding || std::any_of(FPageList.begin(), FPageList.end(), [](const TExplorerPage* page) {
           return page != nullptr && page->IsBusy();
         });
}

void TExplorerWindow::PageBusyChanged() {
  const bool busy = Busy() && !FBinding;
  FWait->setVisible(busy);
  FMenu->setEnabled(!busy && !FHost.empty());
  FIP->setEnabled(!busy);
}

void TExplorerWindow::RunBlocking(const std::function<void()>& work) {
  RunWhileWaiting(work);
}

TExplorerTarget TExplorerWindow::Target() const {
  TExplorerTarget target;
  target.Host = FHost;
  target.PCHost = FPCHost;
  target.MachineName = FDevice.MachineName;
  // After the current user's own rights: the typed logon alone when it is active, else every
  // enabled stored credential in order.
  if (FLogin.Typed().Activated)
    target.WmiLogons.emplace_back(FLogin.Typed().Username, FLogin.Typed().Password);
  else if (FOwner.Prefs != nullptr)
    for (const model::TCred& cred : FOwner.Prefs->Creds)
      if (cred.Enabled)
        target.WmiLogons.emplace_back(cred.Username, cred.Password);
  return target;
}

void TExplorerWindow::SetDevice(const model::TNetObject& value) {
  if (Busy())
    return;
  const std::string oldHost = FHost;
  FHost = remote::GetNetObjectHost(value, false);
  if (const auto comma = FHost.find(','); comma != std::string::npos)
    FHost = remote::TrimText(FHost.substr(0, comma));
  if (FPing != nullptr)
    FPing->Suspend();
  ++FPingGeneration;
  const bool bound = !FHost.empty();
  FInspector->setVisible(bound);
  FPingChart->setVisible(bool(bound));
  FTools->setVisible(bound);
  ClearData();
  FPCHost.clear();
  if (!bound) {
    FDevice = model::TNetObject{};
    model::ClearDeviceInspector(*FInspector);
    FMenu->setEnabled(false);
    FMenuCaption->setText(tr("MENU"));
    if (FLogin.Available() && !oldHost.empty())
      RunBlocking([this, oldHost] { FLogin.HostChanging(oldHost, ""); });
    UpdateActionButtons();
    emit DeviceBound();
    return;
  }

  FDevice = value;
  // What needs the network runs off the interface thread: the old host's typed login, the name
  // by reverse lookup and the stored credentials on the new host.
  model::TCreds creds = FOwner.Prefs != nullptr ? FOwner.Prefs->Creds : model::TCreds{};
  const bool needName =
      FDevice.Name.empty() && FServices.ReverseName && !FDevice.IPv4Address.empty();
  const bool needLogin = FLogin.Available();
  std::string name;
  if (needName || needLogin) {
    FBinding = true;
    FMenu->setEnabled(false);
    FIP->setEnabled(false);
    struct TReset {
      TExplorerWindow* Window;
      ~TReset() {
        Window->FBinding = false;
        Window->FIP->setEnabled(true);
      }
    } reset{this};
    const std::string address = remote::TrimText(FDevice.IPv4Address.substr(
        0, std::min(FDevice.IPv4Address.find(','), FDevice.IPv4Address.size())));
    RunBlocking([&, oldHost, address] {
      if (needLogin)
        FLogin.HostChanging(oldHost, FHost);
      if (needName)
        name = FServices.ReverseName(address);
      if (needLogin)
        FLogin.ApplyStored(FHost, creds);
    });
  }
  if (needName)
    FDevice.Name = name;
  if (FOwner.Prefs != nullptr && creds.size() == FOwner.Prefs->Creds.size())
    for (std::size_t i = 0; i < creds.size(); ++i)
      FOwner.Prefs->Creds[i].Activated = creds[i].Activated;
  FDevice.MachineName = FDevice.Name.substr(0, FDevice.Name.find('.'));

  model::FillDeviceInspector(*FInspector, FDevice, FServices.Format);
  FPingChart->Reset();
  if (FPing != nullptr && FDevice.IPv4.Value != 0)
    FPingGeneration = FPing->SetIPv4(FDevice.IPv4);

  FMenu->setEnabled(true);
  FPages->setCurrentIndex(Dashboard);
  FHeaderCaption->setText(tr("Dashboard"));
  FMenuButtons->button(Dashboard)->setChecked(true);

  const bool local = FServices.IsLocalHost && FServices.IsLocalHost(FHost);
  FPCHost = local ? std::string() : FHost;
  if (local && FDevice.Name.empty() && FServices.LocalName)
    FDevice.Name = FServices.LocalName();
  FMenuCaption->setText(FDevice.Name.empty() ? tr("MENU")
                                             : QString::fromStdString(UpperText(FDevice.Name)));
  const QString host = QString::fromStdString(FHost);
  int item = FIP->findText(host, Qt::MatchFixedString);
  if (item < 0) {
    FIP->addItem(host);
    item = FIP->count() - 1;
  }
  FIP->setCurrentIndex(item);
  FIP->setEditText(host);

  const TExplorerTarget target = Target();
  for (TExplorerPage* page : FPageList)
    if (page != nullptr)
      page->Bind(target);
  UpdateActionButtons();
  PageBusyChanged();
  emit DeviceBound();
}

void TExplorerWindow::ClearData() {
  for (TExplorerPage* page : FPageList)
    if (page != nullptr)
      page->Bind({});
}

void TExplorerWindow::RefreshData(bool force) {
  TExplorerPage* page = Page(CurrentPage());
  if (page == nullptr || Busy())
    return;
  page->Load(force);
}

void TExplorerWindow::SelectPage(int index) {
  if (index < 0 || index >= PageCount)
    return;
  if (QAbstractButton* button = FMenuButtons->button(index)) {
    button->setChecked(true);
    FHeaderCaption->setText(button->text());
  }
  FPages->setCurrentIndex(index);
  if (!FIP->currentText().trimmed().isEmpty())
    RefreshData(false);
}

int TExplorerWindow::CurrentPage() const {
  return FPages->currentIndex();
}

TExplorerPage* TExplorerWindow::Page(int index) const {
  if (index < 0 || index >= PageCount)
    return nullptr;
  return FPageList[static_cast<std::size_t>(index)];
}

void TExplorerWindow::SetPage(int index, TExplorerPage* page) {
  if (index <= Dashboard || index >= PageCount || page == nullptr)
    return;
  TExplorerPage*& slot = FPageList[static_cast<std::size_t>(index)];
  const bool shown = FPages->currentIndex() == index;
  FPages->removeWidget(slot);
  delete slot;
  slot = page;
  page->setParent(FPages);
  page->setObjectName(PageName(index));
  FPages->insertWidget(index, page);
  if (shown)
    FPages->setCurrentIndex(index);
  connect(page, &TExplorerPage::BusyChanged, this, &TExplorerWindow::PageBusyChanged);
  page->Bind(FHost.empty() ? TExplorerTarget{} : Target());
}

void TExplorerWindow::PickHost(const QString& text) {
  const std::string host = text.trimmed().toStdString();
  if (host.empty() || Busy())
    return;
  model::TNetObject record;
  model::ClearNetObject(record);
  if (net::IsIPv4(host)) {
    record.IPv4Address = host;
    record.IPv4 = net::StrToIPv4(host);
  } else {
    record.Name = host;
    record.MachineName = host;
  }
  model::TNetObject found;
  if (FOwner.FindObject && FOwner.FindObject(host, found))
    record = found;
  SetDevice(record);
}

void TExplorerWindow::Login() {
  const int selected = SelectedCredential();
  if (FHost.empty() || (selected < 0 && FLoginBox->currentText().isEmpty()) || !FLogin.Available())
    return;
  model::TCreds creds = FOwner.Prefs != nullptr ? FOwner.Prefs->Creds : model::TCreds{};
  const std::string user = FLoginBox->currentText().toStdString();
  const std::string password = FPwd->text().toStdString();
  bool done = false;
  RunBlocking([&] { done = FLogin.Login(FHost, creds, selected, user, password); });
  if (FOwner.Prefs != nullptr && creds.size() == FOwner.Prefs->Creds.size())
    for (std::size_t i = 0; i < creds.size(); ++i)
      FOwner.Prefs->Creds[i].Activated = creds[i].Activated;
  if (done)
    InfoBox(tr("Advanced Device Explorer gained access to target machine."));
  else
    ErrorBox(tr("Login unsuccessful"));
  // The pages' WMI logons follow the typed credential.
  const TExplorerTarget target = Target();
  for (TExplorerPage* page : FPageList)
    if (page != nullptr && !page->IsBusy())
      page->Bind(target);
}

void TExplorerWindow::Logoff() {
  if (FHost.empty() || (SelectedCredential() < 0 && FLoginBox->currentText().isEmpty()) ||
      !FLogin.Available())
    return;
  RunBlocking([this] { FLogin.Logoff(FHost); });
}

QString TExplorerWindow::ProposedExportName() const {
  const TExplorerPage* page = Page(CurrentPage());
  if (page == nullptr || page->ExportName().isEmpty())
    return {};
  QString host = FIP->currentText();
  host.replace(QLatin1Char('.'), QLatin1Char('_'));
  return host + QLatin1Char('_') + page->ExportName() + QStringLiteral(".csv");
}

void TExplorerWindow::ExportData() {
  const QString proposed = ProposedExportName();
  TExplorerPage* page = Page(CurrentPage());
  if (proposed.isEmpty() || page == nullptr)
    return;
  QString fileName;
  if (FAskFileName) {
    fileName = FAskFileName(proposed);
  } else {
    QFileDialog dialog(this, tr("Export data"), proposed, tr("CSV files (*.csv);;All files (*)"));
    dialog.setObjectName(QStringLiteral("sd"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(proposed);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      fileName = dialog.selectedFiles().constFirst();
  }
  if (fileName.isEmpty())
    return;
  QString error;
  if (!page->Export(fileName, error))
    ErrorBox(error);
}

void TExplorerWindow::PingReported(std::uint64_t generation, std::int32_t roundTripMs) {
  if (generation != FPingGeneration)
    return; // the device changed since the echo went out
  FPingChart->AddPing(roundTripMs);
}

} // namespace ostrel::gui
