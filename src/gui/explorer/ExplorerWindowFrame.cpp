#include "gui/explorer/ExplorerWindow.h"

// The explorer window's frame: the page menu, the header (host box, login, wait indicator), the
// dashboard and the stack of pages. What the window does with them is in ExplorerWindow.cpp.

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

// The menu in screen order: page index, button name, caption.
struct TMenuEntry {
  int Index;
  const char* Name;
  const char* Caption;
};
constexpr std::array<TMenuEntry, TExplorerWindow::PageCount> kMenu{{
    {TExplorerWindow::Dashboard, "gbDashboard", "Dashboard"},
    {TExplorerWindow::Journal, "gbJournal", "Journal"},
    {TExplorerWindow::Shares, "gbShares", "Shares"},
    {TExplorerWindow::OpenFiles, "gbOF", "Open Files"},
    {TExplorerWindow::Sessions, "gbSes", "Sessions"},
    {TExplorerWindow::TerminalSessions, "gbTS", "Terminal Sessions"},
    {TExplorerWindow::Services, "gbSvc", "Services"},
    {TExplorerWindow::Processes, "gbProc", "Processes"},
    {TExplorerWindow::Software, "gbSW", "Installed Software"},
    {TExplorerWindow::Accounts, "gbAcc", "Accounts"},
    {TExplorerWindow::PortScanner, "gbPS", "Port Scanner"},
    {TExplorerWindow::EventLog, "gbEL", "Event Log Explorer"},
    {TExplorerWindow::Wmi, "gbWMI", "WMI Explorer"},
    {TExplorerWindow::Counters, "gbPC", "Performance Counters"},
}};

// Object names of the tool pages' places.
constexpr std::array<const char*, TExplorerWindow::PageCount> kPageNames{
    "00-Dashboard", "01-Shares",    "02-OpenFiles", "03-Sessions", "04-Terminal",
    "05-Services",  "06-Processes", "07-Software",  "08-Acounts",  "09-PortScan",
    "10-EventLog",  "11-WMI",       "12-PC",        "13-Journal"};

} // namespace

QString TExplorerWindow::PageName(int index) {
  return QString::fromLatin1(kPageNames.at(static_cast<std::size_t>(index)));
}

TExplorerWindow::TExplorerWindow(TTheme& theme, TExplorerServices services, TExplorerOwner owner,
                                 TLMForm* mainForm)
    : TLMForm(nullptr, mainForm, Qt::Window), FTheme(theme), FServices(std::move(services)),
      FOwner(std::move(owner)), FLogin(FServices.NetApi) {
  setObjectName(QStringLiteral("Twnd_ost_ADE"));
  setWindowTitle(tr("Advanced Device Explorer"));
  setWindowIcon(FTheme.Icon(QStringLiteral("explorer")));
  resize(1100, 680);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(CreateMenu());
  auto* right = new QVBoxLayout();
  right->setSpacing(0);
  right->addWidget(CreateHeader());
  FPages = new QStackedWidget(this);
  FPages->setObjectName(QStringLiteral("CardPanel"));
  right->addWidget(FPages, 1);
  layout->addLayout(right, 1);

  const auto& readers = FServices.Readers;
  const auto& format = FServices.Format;
  FPageList[Dashboard] = nullptr;
  FPages->addWidget(CreateDashboard());
  const std::array<TExplorerPage*, PageCount> pages{
      nullptr,
      MakeSharesPage(readers.Shares, FPages),
      MakeOpenFilesPage(readers.Shares, FPages),
      MakeSessionsPage(readers.Shares, FPages),
      MakeTerminalSessionsPage(readers.TerminalSessions, FPages),
      MakeServicesPage(readers.Services, FPages),
      MakeProcessesPage(readers.Processes, format, FPages),
      MakeSoftwarePage(readers.Software, format, FPages),
      MakeAccountsPage(readers.Accounts, format, FPages),
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  for (int index = 1; index < PageCount; ++index) {
    TExplorerPage* page = pages[static_cast<std::size_t>(index)];
    if (page == nullptr)
      page = new TPlaceholderPage(QString(), FPages);
    page->setObjectName(PageName(index));
    FPageList[static_cast<std::size_t>(index)] = page;
    FPages->addWidget(page);
    connect(page, &TExplorerPage::BusyChanged, this, &TExplorerWindow::PageBusyChanged);
  }

  ReloadCredentials();
  if (const std::string ip = FServices.CurrentIP ? FServices.CurrentIP() : std::string();
      !ip.empty()) {
    FIP->addItem(QString::fromStdString(ip));
    FIP->setCurrentIndex(-1);
  }
  if (FServices.Icmp != nullptr) {
    FPing = std::make_unique<TPingThread>(
        *FServices.Icmp, [this](std::uint64_t generation, std::int32_t roundTrip) {
          QMetaObject::invokeMethod(
              this, [this, generation, roundTrip] { PingReported(generation, roundTrip); },
              Qt::QueuedConnection);
        });
  }
  model::InitDeviceInspector(*FInspector);
  SetDevice({}); // unbound: only the host box and the login work
  SetLayoutControl(true);
}

TExplorerWindow::~TExplorerWindow() {
  // No ping report may reach the window from here on; queued ones die with it.
  if (FPing != nullptr)
    FPing->Stop();
  if (FOwner.Prefs != nullptr && !FHost.empty() && FLogin.Available()) {
    model::TCreds creds = FOwner.Prefs->Creds;
    FLogin.Release(FHost, creds);
    if (creds.size() == FOwner.Prefs->Creds.size())
      for (std::size_t i = 0; i < creds.size(); ++i)
        FOwner.Prefs->Creds[i].Activated = creds[i].Activated;
  }
  ReleaseLayout();
}

void TExplorerWindow::LayoutFailed(const std::exception& error) {
  ErrorBox(QString::fromUtf8(error.what()));
}

QWidget* TExplorerWindow::CreateMenu() {
  FMenu = new QWidget(this);
  FMenu->setObjectName(QStringLiteral("gbMenu"));
  FMenu->setMinimumWidth(180);
  auto* layout = new QVBoxLayout(FMenu);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  FMenuCaption = new QLabel(tr("MENU"), FMenu);
  FMenuCaption->setObjectName(QStringLiteral("gbMenuCaption"));
  FMenuCaption->setTextFormat(Qt::PlainText);
  QFont bold = FMenuCaption->font();
  bold.setBold(true);
  FMenuCaption->setFont(bold);
  layout->addWidget(FMenuCaption);
  FMenuButtons = new QButtonGroup(this);
  FMenuButtons->setExclusive(true);
  for (const TMenuEntry& entry : kMenu)
    AddMenuButton(entry.Index, QString::fromLatin1(entry.Name), tr(entry.Caption));
  connect(FMenuButtons, &QButtonGroup::idClicked, this, &TExplorerWindow::SelectPage);
  layout->addStretch(1);
  FExport = new QToolButton(FMenu);
  FExport->setObjectName(QStringLiteral("gbExport"));
  FExport->setText(tr("Export data..."));
  FExport->setIcon(FTheme.Icon(QStringLiteral("save")));
  FExport->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FExport->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FExport->setAutoRaise(true);
  connect(FExport, &QToolButton::clicked, this, &TExplorerWindow::ExportData);
  layout->addWidget(FExport);
  return FMenu;
}

void TExplorerWindow::AddMenuButton(int index, const QString& name, const QString& caption) {
  auto* button = new QToolButton(FMenu);
  button->setObjectName(name);
  button->setText(caption);
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setProperty("Tag", index);
  FMenuButtons->addButton(button, index);
  FMenu->layout()->addWidget(button);
}

QWidget* TExplorerWindow::CreateHeader() {
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("gbHeader"));
  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(8, 4, 8, 4);
  FHeaderCaption = new QLabel(tr("Dashboard"), header);
  FHeaderCaption->setObjectName(QStringLiteral("gbHeaderCaption"));
  QFont big = FHeaderCaption->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  FHeaderCaption->setFont(big);
  layout->addWidget(FHeaderCaption);
  layout->addStretch(1);

  FWait = new QProgressBar(header);
  FWait->setObjectName(QStringLiteral("WaitImage"));
  FWait->setRange(0, 0);
  FWait->setMaximumWidth(80);
  FWait->setTextVisible(false);
  FWait->hide();
  layout->addWidget(FWait);

  layout->addWidget(new QLabel(tr("Host:"), header));
  FIP = new QComboBox(header);
  FIP->setObjectName(QStringLiteral("cbIP"));
  FIP->setEditable(true);
  FIP->setInsertPolicy(QComboBox::NoInsert);
  FIP->setMinimumWidth(160);
  layout->addWidget(FIP);
  const auto pickLater = [this](const QString& text) {
    const bool scheduled = !FPickText.isNull();
    FPickText = text;
    if (!scheduled)
      QTimer::singleShot(0, this, [this] {
        const QString picked = FPickText;
        FPickText = QString();
        PickHost(picked);
      });
  };
  connect(FIP, &QComboBox::textActivated, this, pickLater);
  connect(FIP->lineEdit(), &QLineEdit::returnPressed, this,
          [this, pickLater] { pickLater(FIP->currentText()); });
  connect(FIP, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (!Busy())
      FMenu->setEnabled(!text.trimmed().isEmpty());
  });

  layout->addWidget(new QLabel(tr("User:"), header));
  FLoginBox = new QComboBox(header);
  FLoginBox->setObjectName(QStringLiteral("cbLogin"));
  FLoginBox->setEditable(true);
  FLoginBox->setInsertPolicy(QComboBox::NoInsert);
  FLoginBox->setMinimumWidth(120);
  layout->addWidget(FLoginBox);
  connect(FLoginBox, &QComboBox::editTextChanged, this, &TExplorerWindow::UpdateLoginControls);
  connect(FLoginBox, &QComboBox::currentIndexChanged, this, &TExplorerWindow::UpdateLoginControls);
  FPwd = new QLineEdit(header);
  FPwd->setObjectName(QStringLiteral("ePwd"));
  FPwd->setEchoMode(QLineEdit::Password);
  FPwd->setPlaceholderText(tr("Password"));
  FPwd->setMaximumWidth(120);
  layout->addWidget(FPwd);
  FLoginButton = new QPushButton(tr("Login"), header);
  FLoginButton->setObjectName(QStringLiteral("Button1"));
  connect(FLoginButton, &QPushButton::clicked, this, &TExplorerWindow::Login);
  layout->addWidget(FLoginButton);
  FLogoffButton = new QPushButton(tr("Logoff"), header);
  FLogoffButton->setObjectName(QStringLiteral("Button2"));
  connect(FLogoffButton, &QPushButton::clicked, this, &TExplorerWindow::Logoff);
  layout->addWidget(FLogoffButton);
  return header;
}

QWidget* TExplorerWindow::CreateDashboard() {
  auto* page = new QWidget(this);
  page->setObjectName(PageName(Dashboard));
  auto* layout = new QHBoxLayout(page);
  FInspector = new TInspectorView(FTheme, page);
  FInspector->setObjectName(QStringLiteral("Inspector"));
  FInspector->setMinimumWidth(320);
  layout->addWidget(FInspector, 2);
  FPingChart = new TPingChart(page);
  layout->addWidget(FPingChart, 3);
  FTools = new QWidget(page);
  FTools->setObjectName(QStringLiteral("pTools"));
  auto* tools = new QVBoxLayout(FTools);
  tools->setContentsMargins(0, 0, 0, 0);
  const auto button = [this, tools](const char* name, const QString& caption) {
    auto* result = new QPushButton(caption, FTools);
    result->setObjectName(QString::fromLatin1(name));
    tools->addWidget(result);
    return result;
  };
  FShutdown = button("gbRS", tr("Remote Shutdown..."));
  FExecute = button("gbRE", tr("Remote Execute..."));
  FWake = button("gbWOL", tr("Wake on LAN"));
  tools->addStretch(1);
  FRefreshDevice = button("gbRefreshDevice", tr("Refresh"));
  FRefreshDevice->setIcon(FTheme.Icon(QStringLiteral("refresh")));
  connect(FShutdown, &QPushButton::clicked, this, &TExplorerWindow::RemoteShutdownRequested);
  connect(FExecute, &QPushButton::clicked, this, &TExplorerWindow::RemoteExecuteRequested);
  connect(FWake, &QPushButton::clicked, this, &TExplorerWindow::WakeRequested);
  connect(FRefreshDevice, &QPushButton::clicked, this, [this] {
    if (!FHost.empty())
      emit RefreshDeviceRequested(QString::fromStdString(FHost));
  });
  layout->addWidget(FTools);
  return page;
}

} // namespace ostrel::gui
