#include "gui/main/MainWindow.h"

#include "core/Version.h"
#include "core/lookup/WhoisLookup.h"
#include "core/model/DeviceInspector.h"
#include "core/scan/ScanEngine.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/devices/InspectorView.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/discovery/ADController.h"
#include "gui/discovery/NeighborhoodController.h"
#include "gui/explorer/ExplorerController.h"
#include "gui/lookups/LookupCommands.h"
#include "gui/lookups/WhoisDialog.h"
#include "gui/main/CommandTable.h"
#include "gui/main/DeviceGrid.h"
#include "gui/main/EditCommands.h"
#include "gui/main/FileCommands.h"
#include "gui/main/MainPanels.h"
#include "gui/main/QtMainThread.h"
#include "gui/main/ScanController.h"
#include "gui/main/ThreadStatusList.h"
#include "gui/main/WindowSettings.h"
#include "gui/network/NetworkController.h"
#include "gui/printing/PrintController.h"
#include "gui/widgets/CaptionBar.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/PlainText.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

namespace ostrel::gui {

namespace {

QLabel* MakeField(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // Status fields show file names and texts from the network: never as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

} // namespace

TMainWindow::TMainWindow(TTheme& theme, TMainServices services, QWidget* parent)
    : TLMFlatForm(parent), FTheme(theme), FServices(std::move(services)) {
  setObjectName(QStringLiteral("Twnd_ost_Main"));
  FMainThread = new TQtMainThread(this);
  FScan = new TScanController(*this, *FMainThread);
  FModel = new TDeviceListModel(FOL, this);
  FPanels = new TMainPanels(*this, FTheme);
  FGrid = new TDeviceGrid(*this);
  setMinimumSize(760, 480);

  CreateCommands(*this);
  FFiles = new TFileCommands(*this);
  FEdit = new TEditCommands(*this);
  FSettings = new TWindowSettings(*this);
  MarkUnavailable();
  connect(Action(QStringLiteral("acCancel")), &QAction::triggered, FScan,
          &TScanController::OnCancel);
  connect(Action(QStringLiteral("acIPRange")), &QAction::triggered, FScan,
          &TScanController::OnIPRange);
  connect(Action(QStringLiteral("acRescanAll")), &QAction::triggered, FScan,
          [this] { FScan->OnRescan(false); });
  connect(Action(QStringLiteral("acRescanSelected")), &QAction::triggered, FScan,
          [this] { FScan->OnRescan(true); });
  connect(Action(QStringLiteral("acAbout")), &QAction::triggered, this, [this] {
    TAboutDialog dialog(FTheme, this);
    dialog.exec();
  });
  connect(Action(QStringLiteral("acExit")), &QAction::triggered, this, &QWidget::close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0); // the form's own margins keep its border line free
  layout->setSpacing(0);
  FCaptionBar = new TCaptionBar(FTheme, this, this);
  layout->addWidget(FCaptionBar);
  FRibbon = new TRibbon(this);
  BuildRibbon(*FRibbon, *this, {{TRibbonGroupId::Scan, FScan->CreateAddressBoxes()}});
  layout->addWidget(FRibbon);

  FScan->CreateThreadPanel();
  QSplitter* body = FPanels->Arrange(FScan->ThreadPanel(), *FGrid->CreateClientPanel());
  CreateLookups();
  layout->addWidget(body, 1);
  layout->addWidget(CreateStatusBar());
  FGrid->CreateMenus();
  FPanels->CreateMenus();
  CreateControllers();

  auto* themes = new QActionGroup(this);
  for (const TThemeKind kind : {TThemeKind::Light, TThemeKind::Dark}) {
    QAction* item = FCaptionBar->ThemeMenu()->addAction(TTheme::KindName(kind));
    item->setObjectName(QStringLiteral("pmTheme") + TTheme::KindName(kind));
    item->setCheckable(true);
    item->setChecked(kind == FTheme.Kind());
    themes->addAction(item);
    connect(item, &QAction::triggered, this, [this, kind] { FTheme.Apply(kind); });
  }
  connect(&FTheme, &TTheme::Changed, this, &TMainWindow::ApplyTheme);
  ApplyTheme();

  model::InitDeviceInspector(FPanels->Inspector());
  FPanels->Inspector().expandAll();
  FStatStatus->setText(tr("Initializing..."));
  SetFileName(QString());
  SetModified(false);
  SetControls();

  const QRect screen = QGuiApplication::primaryScreen() != nullptr
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1280, 800);
  resize(std::min(1360, screen.width()), std::min(820, screen.height()));
  move(screen.center() - rect().center());
  FSettings->RegisterLayout();
}

TMainWindow::~TMainWindow() {
  // The explorer window releases its logins with the settings and saves its layout: first.
  delete FExplorer;
  FExplorer = nullptr;
  ReleaseLayout(); // saves (with LayoutControl) while the members it may use still exist
  FFiles->DetachRecentFiles();
  FMainThread->Shutdown();
  FScan->ReleaseEngine(); // waits for tasks that are still returning
  // The child widgets outlive the device list (a member); the grid must not read it any more.
  FGrid->Tree().setModel(nullptr);
  delete FModel;
  FModel = nullptr;
}

QAction* TMainWindow::Action(const QString& name) const {
  return FindCommand(*this, name);
}

void TMainWindow::MarkUnavailable() {
  // Commands whose features are not part of this version yet stay visible but disabled.
  if (FServices.Probes == nullptr) {
    for (const char* name : {"acIPRange", "acRefresh", "acRescanAll", "acRescanSelected"}) {
      Action(QString::fromLatin1(name))->setProperty("Available", false);
      Action(QString::fromLatin1(name))->setStatusTip(tr("No probe backend in this build"));
    }
  }
  const bool engine = FScan->Engine() != nullptr;
  const bool neighborhood =
      engine && FServices.Neighborhood != nullptr && FServices.NameResolver != nullptr;
  const bool directory =
      engine && FServices.Directory != nullptr && FServices.NameResolver != nullptr;
  for (const char* name : {"acNN", "acAD", "acADE", "acADEContext"}) {
    if ((neighborhood && std::string_view(name) == "acNN") ||
        (directory && std::string_view(name) == "acAD") ||
        (FServices.Explorer != nullptr && std::string_view(name).starts_with("acADE")))
      continue;
    QAction* unavailable = Action(QString::fromLatin1(name));
    unavailable->setProperty("Available", false);
    unavailable->setEnabled(false);
    unavailable->setStatusTip(tr("Not available in this version"));
  }
}

void TMainWindow::CreateLookups() {
  QTreeView& tree = FGrid->Tree();
  FPrint = new TPrintController(*this, *tree.header(), *FModel, [this] { return FFileName; });
  connect(Action(QStringLiteral("acPrint")), &QAction::triggered, FPrint, &TPrintController::Print);
  const lookup::TNameToAddress firstAddress = [this](const std::string& name) {
    const auto addresses = FServices.Resolve ? FServices.Resolve(name) : std::vector<std::string>();
    return addresses.empty() ? std::string() : addresses.front();
  };
  connect(Action(QStringLiteral("acWhoIs")), &QAction::triggered, this,
          [this, firstAddress] { TWhoisDialog::Execute(this, QString(), firstAddress); });
  connect(Action(QStringLiteral("acWhoIsContext")), &QAction::triggered, this,
          [this, firstAddress] {
            std::vector<model::TNetObject> selected;
            for (const int position : FGrid->SelectedPositions()) {
              if (auto record = FModel->RecordAt(FModel->RowOf(position)))
                selected.push_back(std::move(*record));
            }
            TWhoisDialog::Execute(this, QString::fromStdString(lookup::WhoisQueryOf(selected)),
                                  firstAddress);
          });
  FLookups = new TLookupCommands(*this, FPrefs, FServices.Http, FServices.Resolve,
                                 FScan->FirstBox(), FScan->LastBox());
  connect(Action(QStringLiteral("acVT")), &QAction::triggered, FLookups,
          &TLookupCommands::VirusTotal);
  connect(Action(QStringLiteral("acExtIP")), &QAction::triggered, FLookups,
          &TLookupCommands::ExternalIP);
  connect(Action(QStringLiteral("acGetIP")), &QAction::triggered, FLookups,
          &TLookupCommands::GetIP);
}

void TMainWindow::CreateControllers() {
  scan::TScanEngine* engine = FScan->Engine();
  const TWindowContext context{this, engine, &FOL, &FPrefs, [this] { ListChanged(); }};
  if (engine != nullptr && FServices.Neighborhood != nullptr && FServices.NameResolver != nullptr) {
    FNeighborhood = new TNeighborhoodController(context, *FServices.Neighborhood,
                                                *FServices.NameResolver, this);
    connect(Action(QStringLiteral("acNN")), &QAction::triggered, FNeighborhood,
            &TNeighborhoodController::Run);
  }
  if (engine != nullptr && FServices.Directory != nullptr && FServices.NameResolver != nullptr) {
    const auto listDomains = FServices.ListDomains;
    FAD = new TADController(
        context, *FServices.Directory, *FServices.NameResolver,
        [listDomains] {
          QStringList names;
          if (listDomains)
            for (const auto& name : listDomains())
              names << QString::fromStdString(name);
          return names;
        },
        this);
    FAD->SetLocator(FServices.DcLocator);
    connect(Action(QStringLiteral("acAD")), &QAction::triggered, FAD, &TADController::Run);
  }
  if (FServices.Network != nullptr) {
    FNetwork = new TNetworkController({this, FStatIP, Action(QStringLiteral("acDetectRange")),
                                       &FScan->FirstBox(), &FScan->LastBox(), &FPanels->Chart()},
                                      *FServices.Network, FServices.NetworkWatcher, this);
  }
  if (FServices.Explorer != nullptr) {
    TExplorerServices explorer = *FServices.Explorer;
    if (FNetwork != nullptr)
      explorer.CurrentIP = [this] {
        auto& config = FNetwork->Configuration();
        return config.Refreshing() ? std::string() : config.CurrentIP();
      };
    // The explorer's refresh scans one host: the grid catches up, the counts stay as they are.
    FExplorer = new TExplorerController({this, engine, &FOL, &FPrefs,
                                         [this] {
                                           FModel->Refresh();
                                           SetControls();
                                         }},
                                        FTheme, std::move(explorer), this, this);
    connect(Action(QStringLiteral("acADE")), &QAction::triggered, FExplorer,
            [this] { FExplorer->Open(nullptr); });
    connect(Action(QStringLiteral("acADEContext")), &QAction::triggered, FExplorer, [this] {
      QTreeView& tree = FGrid->Tree();
      const auto record = FModel->RecordAt(tree.currentIndex().row());
      FExplorer->Open(tree.currentIndex().isValid() && record ? &*record : nullptr);
    });
  }
}

void TMainWindow::ListChanged() {
  FModel->Refresh();
  SetCountTexts();
  SetModified(true);
  SetControls();
}

QWidget* TMainWindow::CreateStatusBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("gbStat"));
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setFixedHeight(26);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(6, 0, 6, 0);
  layout->setSpacing(0);
  layout->addWidget(FScan->CreateGauge(bar));
  FStatIP = MakeField(bar, QStringLiteral("gbIP"), tr("Initializing..."));
  FStatIP->setCursor(Qt::PointingHandCursor);
  layout->addWidget(FStatIP);
  FStatStatus = MakeField(bar, QStringLiteral("gbStatus"), tr("Ready"));
  FStatStatus->setMinimumWidth(220);
  layout->addWidget(FStatStatus, 1);
  auto* separator = MakeField(bar, QStringLiteral("gbSep"), QString());
  separator->setFixedWidth(1);
  layout->addWidget(separator);
  FStatOS = MakeField(bar, QStringLiteral("gbOS"), QString());
  layout->addWidget(FStatOS);
  FStatCount = MakeField(bar, QStringLiteral("gbCount"), QStringLiteral("0"));
  FStatCount->setMinimumWidth(48);
  FStatCount->setAlignment(Qt::AlignCenter);
  FStatCount->setToolTip(tr("Devices in the list"));
  layout->addWidget(FStatCount);
  FStatFile = MakeField(bar, QStringLiteral("gbFile"), QString());
  FStatFile->setMaximumWidth(360);
  layout->addWidget(FStatFile);
  FStatMod = MakeField(bar, QStringLiteral("gbMod"), QString());
  layout->addWidget(FStatMod);
  FStatMachine = MakeField(bar, QStringLiteral("gbMachine"), QString());
  layout->addWidget(FStatMachine);
  FStatUser = MakeField(bar, QStringLiteral("gbUser"), QString());
  layout->addWidget(FStatUser);
  return bar;
}

void TMainWindow::ApplyTheme() {
  for (QAction* action : findChildren<QAction*>()) {
    const QString icon = action->property("IconName").toString();
    if (!icon.isEmpty()) {
      action->setIcon(FTheme.Icon(icon));
    }
  }
  FGrid->LayoutButton().setIcon(FTheme.Icon(QStringLiteral("layout")));
  FModel->SetColors(FTheme.Colors().ModifiedText);
  FModel->SetIcons(FTheme.Icon(QStringLiteral("alive")), FTheme.Icon(QStringLiteral("silent")));
  FScan->ThreadList().RefreshIcons();
  setWindowIcon(FTheme.Icon(QStringLiteral("app")));
  const auto& colors = FTheme.Colors();
  SetBorderColor(colors.Border);
  FStatMod->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }")
                              .arg(FTheme.Kind() == TThemeKind::Dark ? QStringLiteral("#ffb454")
                                                                     : QStringLiteral("#ffd166")));
  auto* separator = findChild<QLabel*>(QStringLiteral("gbSep"));
  separator->setStyleSheet(
      QStringLiteral("QLabel { background: %1; margin: 5px 4px; }").arg(colors.StatusText.name()));
  update();
}

void TMainWindow::SetThemeKind(int kind) {
  FTheme.Apply(kind == 1 ? TThemeKind::Dark : TThemeKind::Light);
}

void TMainWindow::SetControls() {
  const bool idle = !Scanning();
  const QTreeView& tree = FGrid->Tree();
  const bool hasRows = tree.model() != nullptr && tree.model()->rowCount() > 0;
  const bool hasSelection =
      tree.selectionModel() != nullptr && tree.selectionModel()->hasSelection();
  const bool focused =
      tree.selectionModel() != nullptr && tree.selectionModel()->currentIndex().isValid();
  auto enable = [this](const char* name, bool on) {
    if (QAction* action = Action(QString::fromLatin1(name))) {
      action->setEnabled(on && action->property("Available").toBool());
    }
  };
  enable("acCancel", FScan->Engine() != nullptr && FScan->Engine()->CancelEnabled());
  for (const char* name : {"acIPRange", "acNN", "acAD", "acOpen", "acOpenFile", "acNew"}) {
    enable(name, idle);
  }
  FStatIP->setEnabled(idle);
  enable("acClear", idle && hasRows);
  enable("acRefresh", idle && hasRows);
  enable("acRescanAll", idle && hasRows);
  for (const char* name : {"acRescanSelected", "acDel", "acClearContent"}) {
    enable(name, idle && hasSelection);
  }
  enable("acEdit", focused);
  if (FExplorer != nullptr)
    FExplorer->SetScanning(!idle);
  update();
}

void TMainWindow::SetModified(bool value) {
  FModified = value && !FFileName.isEmpty();
  FStatMod->setText(FModified ? tr("Modified") : QString());
}

void TMainWindow::SetFileName(const QString& fileName) {
  FFileName = fileName;
  UpdateCaption();
  FStatFile->setText(fileName);
  FStatFile->setToolTip(PlainToolTip(fileName));
}

void TMainWindow::UpdateCaption() {
  const QString title = FFileName.isEmpty() ? QString::fromUtf8(kAppName)
                                            : QStringLiteral("%1%2 - %3")
                                                  .arg(QString::fromUtf8(kAppName), QString(),
                                                       QFileInfo(FFileName).fileName());
  setWindowTitle(title);
  FCaptionBar->SetTitle(title);
}

void TMainWindow::SetCountTexts() {
  const qint64 count = FOL.Count();
  FStatCount->setText(QString::number(count));
  FGrid->ClientPanel().SetCaption(count > 0 ? tr("Device List (%1)").arg(count)
                                            : tr("Device List"));
}

void TMainWindow::CheckSave() {
  FFiles->CheckSave();
}

void TMainWindow::OpenFile(const QString& fileName) {
  FFiles->OpenFile(fileName);
}

void TMainWindow::SaveFile(const QString& fileName) {
  FFiles->SaveFile(fileName);
}

void TMainWindow::SetStatusText(const QString& text) {
  FStatStatus->setText(text);
}

QString TMainWindow::StatusText() const {
  return FStatStatus->text();
}

bool TMainWindow::Scanning() const {
  return FScan->Scanning();
}

double TMainWindow::ColumnScale(const QFontMetrics& metrics) {
  return TDeviceGrid::ColumnScale(metrics);
}

void TMainWindow::LayoutFailed(const std::exception& error) {
  ErrorBox(QString::fromStdString(error.what()));
}

void TMainWindow::DeferredStart() {
  FStatOS->setText(QSysInfo::prettyProductName());
  FStatMachine->setText(QSysInfo::machineHostName());
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) {
    user = qEnvironmentVariable("LOGNAME");
  }
  if (user.isEmpty()) {
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr) {
      user = QString::fromLocal8Bit(entry->pw_name);
    }
  }
  FStatUser->setText(user);
  if (FNetwork != nullptr) {
    FNetwork->Start();
  } else {
    FStatIP->setText(tr("Local interface: not detected"));
  }
  qobject_cast<QWidget*>(FStatStatus->parent())
      ->setToolTip(tr("%1 %2 - %3")
                       .arg(QString::fromUtf8(kAppName), QString::fromUtf8(kAppVersion),
                            QString::fromUtf8(kAppLicense)));
  SetStatusText(tr("Ready"));
}

void TMainWindow::showEvent(QShowEvent* event) {
  TLMFlatForm::showEvent(event);
  if (!FStarted) {
    FStarted = true;
    QTimer::singleShot(0, this, &TMainWindow::DeferredStart);
    FScan->FirstBox().setFocus();
    FScan->FirstBox().selectAll();
  }
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  if (Scanning()) {
    FScan->Engine()->Cancel(); // the scan's wait loop then ends; the close goes on
  }
  CheckSave();
  if (FNetwork != nullptr) {
    FNetwork->Stop();
  }
  event->accept(); // the layout and the settings are saved once the close is accepted
}

void TMainWindow::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.fillRect(rect(), FTheme.Colors().CaptionBar);
  }
  TLMFlatForm::paintEvent(event); // the border line
}

} // namespace ostrel::gui
