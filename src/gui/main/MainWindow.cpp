#include "gui/main/MainWindow.h"

#include "core/Error.h"
#include "core/Version.h"
#include "core/devices/DeviceFile.h"
#include "core/lookup/WhoisLookup.h"
#include "core/model/DeviceInspector.h"
#include "core/model/TextHelpers.h"
#include "core/scan/ScanEngine.h"
#include "core/scan/Targets.h"
#include "core/settings/LayoutManagerMRU.h"
#include "gui/devices/ColumnsDialog.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/devices/InspectorView.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/dialogs/EditDialog.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/discovery/ADController.h"
#include "gui/discovery/NeighborhoodController.h"
#include "gui/explorer/ExplorerController.h"
#include "gui/layout/LayoutManagerVSTLayout.h"
#include "gui/lookups/LookupCommands.h"
#include "gui/lookups/WhoisDialog.h"
#include "gui/main/QtMainThread.h"
#include "gui/main/ThreadStatusList.h"
#include "gui/network/NetworkController.h"
#include "gui/printing/PrintController.h"
#include "gui/settings/MRUMenu.h"
#include "gui/settings/MainSettings.h"
#include "gui/settings/PrefsDialog.h"
#include "gui/widgets/CaptionBar.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/PlainText.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <future>
#include <thread>

namespace ostrel::gui {

namespace {

// Runs work on its own thread while the main thread keeps running its hand-offs and repainting;
// returns its result or raises its error.
template <typename TWork> auto RunOffGuiThread(TQtMainThread& mainThread, TWork work) {
  auto pending = std::async(std::launch::async, std::move(work));
  QApplication::setOverrideCursor(Qt::BusyCursor);
  while (pending.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    mainThread.ProcessPending(std::chrono::milliseconds(20));
  }
  QApplication::restoreOverrideCursor();
  return pending.get();
}

constexpr int kThreadsCollapsed = 40; // collapsed width of "Thread Status"
constexpr int kInspectorCollapsed = 20;
constexpr int kChartCollapsed = 25;
constexpr int kThreadsWidth = 270; // designed width of "Thread Status"
constexpr int kClientWidth = 700;  // designed width of the device list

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
  if (FServices.Probes != nullptr) {
    scan::IScanObserver& observer = *this;
    FEngine = std::make_unique<scan::TScanEngine>(FOL, *FServices.Probes, *FMainThread, observer,
                                                  FServices.DeepStage);
    FEngine->SetThreadNumber(FPrefs.ThreadNumber);
  }
  FModel = new TDeviceListModel(FOL, this);
  setMinimumSize(760, 480);

  CreateActions();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0); // the form's own margins keep its border line free
  layout->setSpacing(0);
  FCaptionBar = new TCaptionBar(FTheme, this, this);
  layout->addWidget(FCaptionBar);
  CreateRibbon();
  layout->addWidget(FRibbon);

  auto* body = new QSplitter(Qt::Horizontal, this);
  body->setObjectName(QStringLiteral("BodySplitter"));
  body->setChildrenCollapsible(false);
  body->setHandleWidth(1);
  body->addWidget(CreateThreadPanel());
  body->addWidget(CreateInspectorPanel());
  body->addWidget(CreateClientPanel());
  FPrint = new TPrintController(*this, *FTree->header(), *FModel, [this] { return FFileName; });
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
            for (const int position : SelectedPositions()) {
              if (auto record = FModel->RecordAt(FModel->RowOf(position)))
                selected.push_back(std::move(*record));
            }
            TWhoisDialog::Execute(this, QString::fromStdString(lookup::WhoisQueryOf(selected)),
                                  firstAddress);
          });
  FLookups = new TLookupCommands(*this, FPrefs, FServices.Http, FServices.Resolve, *FIP1, *FIP2);
  connect(Action(QStringLiteral("acVT")), &QAction::triggered, FLookups,
          &TLookupCommands::VirusTotal);
  connect(Action(QStringLiteral("acExtIP")), &QAction::triggered, FLookups,
          &TLookupCommands::ExternalIP);
  connect(Action(QStringLiteral("acGetIP")), &QAction::triggered, FLookups,
          &TLookupCommands::GetIP);
  body->setStretchFactor(0, 0);
  body->setStretchFactor(1, 0);
  body->setStretchFactor(2, 1);
  body->setSizes({kThreadsWidth, 300, kClientWidth});
  FInspectorPanel->AddCollapseCompanion(body->handle(2));
  FThreads->AddCollapseCompanion(body->handle(1));
  connect(body, &QSplitter::splitterMoved, this, [this] {
    if (!FInspectorPanel->TagBool()) {
      FInspectorPanel->SetTag(FInspectorPanel->width());
    }
  });
  auto restoreSize = [body](TCollapsiblePanel* panel, int index) {
    return [body, panel, index](bool collapsed) {
      if (!collapsed && panel->Tag() > 0) {
        QList<int> sizes = body->sizes();
        const int delta = panel->Tag() - sizes[index];
        sizes[index] = panel->Tag();
        sizes[2] = std::max(100, sizes[2] - delta);
        body->setSizes(sizes);
      }
    };
  };
  connect(FThreads, &TCollapsiblePanel::CollapsedChanged, this, restoreSize(FThreads, 0));
  connect(FInspectorPanel, &TCollapsiblePanel::CollapsedChanged, this,
          restoreSize(FInspectorPanel, 1));

  auto* vertical = new QSplitter(Qt::Vertical, this);
  vertical->setObjectName(QStringLiteral("ChartSplitter"));
  vertical->setChildrenCollapsible(false);
  vertical->setHandleWidth(1);
  vertical->addWidget(body);
  vertical->addWidget(CreateChartPanel());
  vertical->setStretchFactor(0, 1);
  layout->addWidget(vertical, 1);
  layout->addWidget(CreateStatusBar());
  CreateMenus();
  if (FEngine != nullptr && FServices.Neighborhood != nullptr &&
      FServices.NameResolver != nullptr) {
    FNeighborhood =
        new TNeighborhoodController({this, FEngine.get(), &FOL, &FPrefs,
                                     [this] {
                                       FModel->Refresh();
                                       SetCountTexts();
                                       SetModified(true);
                                       SetControls();
                                     }},
                                    *FServices.Neighborhood, *FServices.NameResolver, this);
    connect(Action(QStringLiteral("acNN")), &QAction::triggered, FNeighborhood,
            &TNeighborhoodController::Run);
  }
  if (FEngine != nullptr && FServices.Directory != nullptr && FServices.NameResolver != nullptr) {
    const auto listDomains = FServices.ListDomains;
    FAD = new TADController(
        {this, FEngine.get(), &FOL, &FPrefs,
         [this] {
           FModel->Refresh();
           SetCountTexts();
           SetModified(true);
           SetControls();
         }},
        *FServices.Directory, *FServices.NameResolver,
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
    FNetwork = new TNetworkController(
        {this, FStatIP, Action(QStringLiteral("acDetectRange")), FIP1, FIP2, FChart},
        *FServices.Network, FServices.NetworkWatcher, this);
  }
  if (FServices.Explorer != nullptr) {
    TExplorerServices explorer = *FServices.Explorer;
    if (FNetwork != nullptr)
      explorer.CurrentIP = [this] {
        auto& config = FNetwork->Configuration();
        return config.Refreshing() ? std::string() : config.CurrentIP();
      };
    FExplorer = new TExplorerController({this, FEngine.get(), &FOL, &FPrefs,
                                         [this] {
                                           FModel->Refresh();
                                           SetControls();
                                         }},
                                        FTheme, std::move(explorer), this, this);
    connect(Action(QStringLiteral("acADE")), &QAction::triggered, FExplorer,
            [this] { FExplorer->Open(nullptr); });
    connect(Action(QStringLiteral("acADEContext")), &QAction::triggered, FExplorer, [this] {
      const auto record = FModel->RecordAt(FTree->currentIndex().row());
      FExplorer->Open(FTree->currentIndex().isValid() && record ? &*record : nullptr);
    });
  }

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

  model::InitDeviceInspector(*FInspector);
  FInspector->expandAll();
  FStatStatus->setText(tr("Initializing..."));
  SetFileName(QString());
  SetModified(false);
  SetControls();

  const QRect screen = QGuiApplication::primaryScreen() != nullptr
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1280, 800);
  resize(std::min(1360, screen.width()), std::min(820, screen.height()));
  move(screen.center() - rect().center());
  RegisterLayout();
}

TMainWindow::~TMainWindow() {
  // The explorer window releases its logins with the settings and saves its layout: first.
  delete FExplorer;
  FExplorer = nullptr;
  ReleaseLayout(); // saves (with LayoutControl) while the members it may use still exist
  if (FServices.Recent != nullptr) {
    FServices.Recent->SetMenu(nullptr);
    FServices.Recent->SetOnMenuClick({});
  }
  FMainThread->Shutdown();
  FEngine.reset(); // waits for tasks that are still returning
  // The child widgets outlive the device list (a member); the grid must not read it any more.
  FTree->setModel(nullptr);
  delete FModel;
  FModel = nullptr;
}

QAction* TMainWindow::MakeAction(const QString& name, const QString& text, const QString& hint,
                                 const QString& icon) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  action->setToolTip(hint.isEmpty() ? QString(text).remove(QLatin1Char('&')) : hint);
  action->setProperty("IconName", icon);
  action->setProperty("Available", true);
  addAction(action);
  return action;
}

QAction* TMainWindow::Action(const QString& name) const {
  return findChild<QAction*>(name);
}

void TMainWindow::CreateActions() {
  // File
  MakeAction(QStringLiteral("acOpen"), tr("Open"), tr("Open"), QStringLiteral("open"));
  MakeAction(QStringLiteral("acOpenFile"), tr("&Open..."), QString(), QStringLiteral("open"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  MakeAction(QStringLiteral("acSave"), tr("Save"), tr("Save"), QStringLiteral("save"));
  MakeAction(QStringLiteral("acSaveFile"), tr("Save"), QString(), QStringLiteral("save"))
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  MakeAction(QStringLiteral("acSaveAs"), tr("Save &As..."), QString(), QString());
  MakeAction(QStringLiteral("acNew"), tr("New"), tr("New"), QStringLiteral("new"));
  MakeAction(QStringLiteral("acPrint"), tr("Print"), tr("Print"), QStringLiteral("print"));
  // Scan
  MakeAction(QStringLiteral("acIPRange"), tr("IP Range Scan"), tr("IP Range Scan"),
             QStringLiteral("scan"));
  MakeAction(QStringLiteral("acRefresh"), tr("Refresh list"), tr("Refresh list"),
             QStringLiteral("refresh"));
  MakeAction(QStringLiteral("acRescanAll"), tr("Rescan whole list"), QString(),
             QStringLiteral("refresh"));
  MakeAction(QStringLiteral("acRescanSelected"), tr("Rescan selected devices"), QString(),
             QString());
  MakeAction(QStringLiteral("acNN"), tr("Network Neighborhood Scan"),
             tr("Network Neighborhood Scan"), QStringLiteral("neighborhood"));
  MakeAction(QStringLiteral("acAD"), tr("Active Directory Scan"), tr("Active Directory Scan"),
             QStringLiteral("directory"));
  MakeAction(QStringLiteral("acCancel"), tr("Cancel"), tr("Cancel"), QStringLiteral("cancel"));
  // Application
  MakeAction(QStringLiteral("acExit"), tr("Exit"), QString(), QStringLiteral("exit"));
  MakeAction(QStringLiteral("acPrefs"), tr("Preferences"), QString(),
             QStringLiteral("preferences"));
  MakeAction(QStringLiteral("acAbout"), tr("About"), QString(), QStringLiteral("about"));
  // Tools
  MakeAction(QStringLiteral("acGetIP"), tr("Detect IP from Host name..."), QString(),
             QStringLiteral("hostlookup"));
  MakeAction(QStringLiteral("acVT"), tr("VirusTotal..."), QString(), QStringLiteral("virustotal"));
  MakeAction(QStringLiteral("acADE"), tr("Advanced Device Explorer..."), QString(),
             QStringLiteral("explorer"));
  MakeAction(QStringLiteral("acADEContext"), tr("Advanced Device Explorer..."), QString(),
             QStringLiteral("explorer"));
  MakeAction(QStringLiteral("acWhoIs"), tr("Who Is..."), QString(), QStringLiteral("whois"));
  MakeAction(QStringLiteral("acWhoIsContext"), tr("Who Is..."), QString(), QStringLiteral("whois"));
  MakeAction(QStringLiteral("acExtIP"), tr("Detect external IP..."), QString(),
             QStringLiteral("externalip"));
  // Edit
  MakeAction(QStringLiteral("acAdd"), tr("Add..."), tr("Add"), QStringLiteral("add"));
  MakeAction(QStringLiteral("acEdit"), tr("Edit..."), tr("Edit"), QStringLiteral("edit"));
  MakeAction(QStringLiteral("acDel"), tr("Delete"), tr("Remove"), QStringLiteral("delete"));
  MakeAction(QStringLiteral("acClearContent"), tr("Clear"), QString(), QStringLiteral("clear"));
  MakeAction(QStringLiteral("acClear"), tr("Clear list"), tr("Clear list"),
             QStringLiteral("clearlist"));

  auto* openMenu = new QMenu(this);
  openMenu->setObjectName(QStringLiteral("pmOpen"));
  openMenu->addAction(Action(QStringLiteral("acOpenFile")));
  Action(QStringLiteral("acOpen"))->setMenu(openMenu);
  AttachRecentFiles(openMenu);
  auto* saveMenu = new QMenu(this);
  saveMenu->setObjectName(QStringLiteral("pmSave"));
  saveMenu->addAction(Action(QStringLiteral("acSaveFile")));
  saveMenu->addAction(Action(QStringLiteral("acSaveAs")));
  Action(QStringLiteral("acSave"))->setMenu(saveMenu);
  auto* rescanMenu = new QMenu(this);
  rescanMenu->setObjectName(QStringLiteral("pmRescan"));
  rescanMenu->addAction(Action(QStringLiteral("acRescanAll")));
  rescanMenu->addAction(Action(QStringLiteral("acRescanSelected")));
  Action(QStringLiteral("acRefresh"))->setMenu(rescanMenu);

  // Commands whose features are not part of this version yet stay visible but disabled.
  if (FServices.Probes == nullptr) {
    for (const char* name : {"acIPRange", "acRefresh", "acRescanAll", "acRescanSelected"}) {
      Action(QString::fromLatin1(name))->setProperty("Available", false);
      Action(QString::fromLatin1(name))->setStatusTip(tr("No probe backend in this build"));
    }
  }
  const bool neighborhood =
      FEngine != nullptr && FServices.Neighborhood != nullptr && FServices.NameResolver != nullptr;
  const bool directory =
      FEngine != nullptr && FServices.Directory != nullptr && FServices.NameResolver != nullptr;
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

  connect(Action(QStringLiteral("acCancel")), &QAction::triggered, this, &TMainWindow::OnCancel);
  const std::pair<const char*, void (TMainWindow::*)()> commands[] = {
      {"acIPRange", &TMainWindow::OnIPRange},
      {"acAdd", &TMainWindow::OnAdd},
      {"acEdit", &TMainWindow::OnEdit},
      {"acDel", &TMainWindow::OnDelete},
      {"acClearContent", &TMainWindow::OnClearContent},
      {"acClear", &TMainWindow::OnClearList},
      {"acNew", &TMainWindow::OnNew},
      {"acOpenFile", &TMainWindow::OnOpen},
      {"acSaveFile", &TMainWindow::OnSave},
      {"acSaveAs", &TMainWindow::OnSaveAs},
      {"acPrefs", &TMainWindow::OnPrefs},
  };
  for (const auto& [name, handler] : commands) {
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  }
  connect(Action(QStringLiteral("acRescanAll")), &QAction::triggered, this,
          [this] { OnRescan(false); });
  connect(Action(QStringLiteral("acRescanSelected")), &QAction::triggered, this,
          [this] { OnRescan(true); });
  connect(Action(QStringLiteral("acAbout")), &QAction::triggered, this, &TMainWindow::OnAbout);
  connect(Action(QStringLiteral("acExit")), &QAction::triggered, this, &TMainWindow::OnExit);
}

void TMainWindow::CreateRibbon() {
  FRibbon = new TRibbon(this);
  const int home = FRibbon->AddTab(tr("HOME"));
  auto action = [this](const char* name) { return Action(QString::fromLatin1(name)); };
  auto menuButton = [](QToolButton* button) { button->setPopupMode(QToolButton::InstantPopup); };

  TRibbonGroup* file = FRibbon->AddGroup(tr(".:: File ::."), home);
  menuButton(file->AddLarge(action("acOpen")));
  menuButton(file->AddLarge(action("acSave")));
  file->AddSmall(action("acNew"));
  file->AddSmall(action("acPrint"));

  TRibbonGroup* scan = FRibbon->AddGroup(tr(".:: Scan ::."), home);
  scan->AddLarge(action("acIPRange"));
  auto* addresses = new QWidget();
  auto* addressLayout = new QVBoxLayout(addresses);
  addressLayout->setContentsMargins(0, 6, 0, 6);
  addressLayout->setSpacing(6);
  FIP1 = new QLineEdit(QStringLiteral("0.0.0.0"), addresses);
  FIP1->setObjectName(QStringLiteral("eIP1"));
  FIP2 = new QLineEdit(QStringLiteral("0.0.0.0"), addresses);
  FIP2->setObjectName(QStringLiteral("eIP2"));
  for (QLineEdit* edit : {FIP1, FIP2}) {
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(134);
  }
  FIP1->setToolTip(tr("First address of the range, or targets such as 192.168.1.0/24, "
                      "192.168.1.1-254 or a host name, separated by commas"));
  FIP2->setToolTip(tr("Last address of the range; leave it empty when the first box holds "
                      "targets"));
  auto* detect = MakeAction(QStringLiteral("acDetectRange"), tr("Detect local IP range"),
                            tr("Detect local IP range"), QStringLiteral("detectrange"));
  detect->setEnabled(false); // until the local interfaces have been read
  FIP2->addAction(detect, QLineEdit::TrailingPosition);
  for (QLineEdit* edit : {FIP1, FIP2}) {
    connect(edit, &QLineEdit::returnPressed, this, [this] {
      if (QAction* scanAction = Action(QStringLiteral("acIPRange")); scanAction->isEnabled()) {
        scanAction->trigger();
      }
    });
  }
  addressLayout->addWidget(FIP1);
  addressLayout->addWidget(FIP2);
  scan->AddWidget(addresses);
  menuButton(scan->AddSmall(action("acRefresh")));
  scan->AddSmall(action("acNN"));
  scan->AddSmall(action("acAD"));

  TRibbonGroup* app = FRibbon->AddGroup(tr(".:: Application ::."), home);
  app->AddLarge(action("acExit"));
  app->AddSmall(action("acPrefs"));
  app->AddSmall(action("acAbout"));

  TRibbonGroup* tools = FRibbon->AddGroup(tr(".:: Tools ::."), home);
  tools->AddSmall(action("acGetIP"));
  tools->AddSmall(action("acVT"));
  tools->AddSmall(action("acADE"));
  tools->AddSmall(action("acWhoIs"));
  tools->AddSmall(action("acExtIP"));

  TRibbonGroup* edit = FRibbon->AddGroup(tr(".:: Edit ::."), home);
  edit->AddSmall(action("acAdd"));
  edit->AddSmall(action("acClear"));
  edit->AddSmall(action("acDel"));
  edit->AddSmall(action("acEdit"));
  FRibbon->SelectTab(home);
}

QWidget* TMainWindow::CreateThreadPanel() {
  FThreads = new TCollapsiblePanel(FTheme, QStringLiteral("gbThreads"), tr("Thread Status"),
                                   TCollapsiblePanel::TDirection::Width, kThreadsCollapsed);
  FThreads->setMinimumWidth(kThreadsCollapsed);
  FThreadList = new TThreadStatusList(FTheme, FThreads);
  FThreads->ContentLayout()->addWidget(FThreadList, 1);

  FStatList = new QTreeWidget(FThreads);
  FStatList->setObjectName(QStringLiteral("StatList"));
  FStatList->setHeaderHidden(true);
  FStatList->setColumnCount(3);
  FStatList->setRootIsDecorated(false);
  FStatList->setColumnWidth(0, 70);
  FStatList->setColumnWidth(1, 100);
  FStatList->setSelectionMode(QAbstractItemView::NoSelection);
  FStatList->setFocusPolicy(Qt::NoFocus);
  for (const QString& metric : {tr("Shortest"), tr("Longest")}) {
    auto* item = new QTreeWidgetItem(FStatList, {metric, QString(), QString()});
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
  }
  FStatList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FStatList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FStatList->setFixedHeight((FStatList->fontMetrics().height() + 8) * 2 + 4);
  FThreads->ContentLayout()->addWidget(FStatList);

  auto* buttons = new QWidget(FThreads);
  buttons->setObjectName(QStringLiteral("ThreadButtons"));
  buttons->setAttribute(Qt::WA_StyledBackground);
  auto* buttonLayout = new QHBoxLayout(buttons);
  buttonLayout->setContentsMargins(6, 6, 6, 6);
  auto* stop = new QPushButton(tr("Cancel"), buttons);
  stop->setObjectName(QStringLiteral("bStop"));
  stop->setToolTip(tr("Cancel"));
  connect(stop, &QPushButton::clicked, Action(QStringLiteral("acCancel")), &QAction::trigger);
  connect(Action(QStringLiteral("acCancel")), &QAction::changed, stop,
          [this, stop] { stop->setEnabled(Action(QStringLiteral("acCancel"))->isEnabled()); });
  buttonLayout->addStretch(1);
  buttonLayout->addWidget(stop);
  FThreads->ContentLayout()->addWidget(buttons);
  return FThreads;
}

QWidget* TMainWindow::CreateInspectorPanel() {
  FInspectorPanel =
      new TCollapsiblePanel(FTheme, QStringLiteral("gbInspector"), tr("Device Inspector"),
                            TCollapsiblePanel::TDirection::Width, kInspectorCollapsed);
  FInspectorPanel->setMinimumWidth(kInspectorCollapsed);
  FInspector = new TInspectorView(FTheme, FInspectorPanel);
  FInspectorPanel->ContentLayout()->addWidget(FInspector);
  FInspectorPanel->SetTag(300);
  return FInspectorPanel;
}

QWidget* TMainWindow::CreateClientPanel() {
  FClientPanel = new TCollapsiblePanel(FTheme, QStringLiteral("ClientPanel"), tr("Device List"),
                                       TCollapsiblePanel::TDirection::Width, 0);
  FClientPanel->Header()->setCursor(Qt::ArrowCursor);
  FClientPanel->Header()->setToolTip(QString());
  FClientPanel->Header()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  FLayoutButton = new QToolButton();
  FLayoutButton->setObjectName(QStringLiteral("gbLayout"));
  FLayoutButton->setText(tr("Layout"));
  FLayoutButton->setToolTip(tr("Layout"));
  FLayoutButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FLayoutButton->setPopupMode(QToolButton::InstantPopup);
  FLayoutButton->setIconSize(QSize(16, 16));
  FClientPanel->AddHeaderWidget(FLayoutButton);
  FTree = new QTreeView(FClientPanel);
  FTree->setObjectName(QStringLiteral("Tree"));
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setAlternatingRowColors(true);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setSortingEnabled(true);
  FTree->setContextMenuPolicy(Qt::CustomContextMenu);
  FTree->header()->setSectionsMovable(true);
  FTree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  FTree->header()->setFixedHeight(24);
  FTree->header()->setSortIndicatorShown(true);
  FTree->setModel(FModel);
  SetupGridColumns();
  connect(FModel, &TDeviceListModel::Refreshed, this, &TMainWindow::OnModelRefreshed);
  connect(FTree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TMainWindow::OnFocusChanged);
  connect(FTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TMainWindow::SetControls);
  connect(FTree, &QTreeView::doubleClicked, this, [this] {
    if (QAction* edit = Action(QStringLiteral("acEdit")); edit->isEnabled()) {
      edit->trigger();
    }
  });
  FClientPanel->ContentLayout()->addWidget(FTree);
  return FClientPanel;
}

QWidget* TMainWindow::CreateChartPanel() {
  FChart = new TCollapsiblePanel(FTheme, QStringLiteral("pChart"), tr("Interface Traffic"),
                                 TCollapsiblePanel::TDirection::Height, kChartCollapsed);
  FChart->hide(); // shown once the traffic monitor is there
  return FChart;
}

QWidget* TMainWindow::CreateStatusBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("gbStat"));
  bar->setAttribute(Qt::WA_StyledBackground);
  bar->setFixedHeight(26);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(6, 0, 6, 0);
  layout->setSpacing(0);
  FGauge = new QProgressBar(bar);
  FGauge->setObjectName(QStringLiteral("Gauge"));
  FGauge->setFixedWidth(160);
  FGauge->setTextVisible(true);
  FGauge->setFormat(QStringLiteral("%v / %m"));
  FGauge->hide();
  layout->addWidget(FGauge);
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
  FLayoutButton->setIcon(FTheme.Icon(QStringLiteral("layout")));
  FModel->SetColors(FTheme.Colors().ModifiedText);
  FModel->SetIcons(FTheme.Icon(QStringLiteral("alive")), FTheme.Icon(QStringLiteral("silent")));
  FThreadList->RefreshIcons();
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
  const bool hasRows = FTree->model() != nullptr && FTree->model()->rowCount() > 0;
  const bool hasSelection =
      FTree->selectionModel() != nullptr && FTree->selectionModel()->hasSelection();
  const bool focused =
      FTree->selectionModel() != nullptr && FTree->selectionModel()->currentIndex().isValid();
  auto enable = [this](const char* name, bool on) {
    if (QAction* action = Action(QString::fromLatin1(name))) {
      action->setEnabled(on && action->property("Available").toBool());
    }
  };
  enable("acCancel", FEngine != nullptr && FEngine->CancelEnabled());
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

void TMainWindow::CheckSave() {
  if (FModified && ConfirmBox(tr("Save changes?"))) {
    Action(QStringLiteral("acSaveFile"))->trigger();
  }
}

void TMainWindow::SetStatusText(const QString& text) {
  FStatStatus->setText(text);
}

QString TMainWindow::StatusText() const {
  return FStatStatus->text();
}

bool TMainWindow::Scanning() const {
  return FEngine != nullptr && FEngine->Scanning();
}

void TMainWindow::OnCancel() {
  if (FEngine == nullptr) {
    return;
  }
  FEngine->Cancel();
  SetControls();
}

void TMainWindow::OnAbout() {
  TAboutDialog dialog(FTheme, this);
  dialog.exec();
}

void TMainWindow::OnExit() {
  close();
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
    FIP1->setFocus();
    FIP1->selectAll();
  }
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  if (Scanning()) {
    FEngine->Cancel(); // the scan's wait loop then ends; the close goes on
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

// --- device grid, inspector and menus ---

void TMainWindow::SetupGridColumns() {
  QHeaderView* header = FTree->header();
  header->setMinimumSectionSize(24);
  header->setDefaultSectionSize(80);
  const double scale = ColumnScale(FTree->fontMetrics());
  for (int column = 0; column < model::kDeviceColumnCount; ++column) {
    const model::TColumnInfo& info = model::DeviceColumns()[static_cast<std::size_t>(column)];
    if (column == 0) {
      header->resizeSection(column, 44);
    } else {
      header->resizeSection(
          column, static_cast<int>(std::lround((info.Width > 0 ? info.Width : 110) * scale)));
    }
    header->setSectionHidden(column, !info.Visible);
  }
  header->setSortIndicator(model::ColumnIndex(model::kDefaultSortColumn), Qt::AscendingOrder);
  FDefaultLayout = header->saveState();
  FSavedLayout = FDefaultLayout;
}

double TMainWindow::ColumnScale(const QFontMetrics& metrics) {
  // The column widths suit a font in which a MAC address takes about 110 pixels; wider fonts
  // widen every column alike.
  return std::max(1.0, metrics.horizontalAdvance(QStringLiteral("00-00-00-00-00-00")) / 110.0);
}

void TMainWindow::CreateMenus() {
  FTreeMenu = new QMenu(this);
  FTreeMenu->setObjectName(QStringLiteral("TreeMenu"));
  FCopyIP = FTreeMenu->addAction(FTheme.Icon(QStringLiteral("copy")), tr("Copy IPv4 Address"));
  FCopyIP->setObjectName(QStringLiteral("pmCopyIP"));
  FCopyName = FTreeMenu->addAction(tr("Copy Name"));
  FCopyName->setObjectName(QStringLiteral("pmCopyName"));
  FTreeMenu->addSeparator();
  for (const char* name : {"acAdd", "acEdit", "acClearContent", "acDel"}) {
    FTreeMenu->addAction(Action(QString::fromLatin1(name)));
  }
  FTreeMenu->addSeparator();
  FTreeMenu->addAction(Action(QStringLiteral("acClear")));
  FTreeMenu->addSeparator();
  FTreeMenu->addAction(Action(QStringLiteral("acWhoIsContext")));
  FTreeMenu->addAction(Action(QStringLiteral("acADEContext")));
  FTreeMenu->addSeparator();
  FTreeMenu->addAction(Action(QStringLiteral("acRescanSelected")));
  auto copyColumn = [this](model::TDeviceColumn column) {
    const QModelIndex current = FTree->currentIndex();
    if (current.isValid()) {
      QApplication::clipboard()->setText(
          FModel->index(current.row(), model::ColumnIndex(column)).data().toString());
    }
  };
  connect(FCopyIP, &QAction::triggered, this,
          [copyColumn] { copyColumn(model::TDeviceColumn::IPv4Address); });
  connect(FCopyName, &QAction::triggered, this,
          [copyColumn] { copyColumn(model::TDeviceColumn::Name); });
  connect(FTreeMenu, &QMenu::aboutToShow, this, [this] {
    const bool focused = FTree->currentIndex().isValid();
    FCopyIP->setEnabled(focused);
    FCopyName->setEnabled(focused);
    SetControls();
  });
  connect(FTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
    // A right click selects the row under the mouse first.
    const QModelIndex under = FTree->indexAt(point);
    if (under.isValid() && !FTree->selectionModel()->isRowSelected(under.row(), QModelIndex())) {
      FTree->selectionModel()->setCurrentIndex(under, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    }
    FTreeMenu->popup(FTree->viewport()->mapToGlobal(point));
  });

  FInspectorMenu = new QMenu(this);
  FInspectorMenu->setObjectName(QStringLiteral("InspectorMenu"));
  FCopyValue =
      FInspectorMenu->addAction(FTheme.Icon(QStringLiteral("copy")), tr("Copy to Clipboard"));
  FCopyValue->setObjectName(QStringLiteral("pmCopyValue"));
  connect(FCopyValue, &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(FInspector->FocusedValue()); });
  connect(FInspectorMenu, &QMenu::aboutToShow, this,
          [this] { FCopyValue->setEnabled(FInspector->currentItem() != nullptr); });
  connect(FInspector, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
    if (QTreeWidgetItem* item = FInspector->itemAt(point)) {
      FInspector->setCurrentItem(item);
    }
    FInspectorMenu->popup(FInspector->viewport()->mapToGlobal(point));
  });

  FLayoutMenu = new QMenu(this);
  FLayoutMenu->setObjectName(QStringLiteral("LayoutMenu"));
  FLayoutMenu->addAction(tr("Set to default"), this, &TMainWindow::ApplyDefaultLayout)
      ->setObjectName(QStringLiteral("pmLayoutDefault"));
  FLayoutMenu->addAction(tr("Load from saved"), this, &TMainWindow::LoadSavedLayout)
      ->setObjectName(QStringLiteral("pmLayoutLoad"));
  FLayoutMenu
      ->addAction(tr("Column settings..."), this,
                  [this] {
                    TColumnsDialog dialog(*FTree->header(), this);
                    dialog.exec();
                  })
      ->setObjectName(QStringLiteral("pmColumns"));
  FLayoutMenu->addAction(tr("Save layout"), this, &TMainWindow::SaveGridLayout)
      ->setObjectName(QStringLiteral("pmLayoutSave"));
  FLayoutButton->setMenu(FLayoutMenu);
  connect(FTree->header(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { FLayoutMenu->popup(FTree->header()->mapToGlobal(point)); });
}

void TMainWindow::SetCountTexts() {
  const qint64 count = FOL.Count();
  FStatCount->setText(QString::number(count));
  FClientPanel->SetCaption(count > 0 ? tr("Device List (%1)").arg(count) : tr("Device List"));
}

void TMainWindow::OnModelRefreshed() {
  SetCountTexts();
  RefreshInspector();
  SetControls();
}

void TMainWindow::RefreshInspector() {
  const QModelIndex current = FTree->currentIndex();
  if (!current.isValid()) {
    return; // without a focused row the inspector keeps its content
  }
  const std::optional<model::TNetObject> record = FModel->RecordAt(current.row());
  if (!record) {
    return;
  }
  if (record->Timestamp.Value > 0 && record->Timestamp.IsValid()) {
    FInspectorPanel->SetCaption(tr("Device Inspector - %1")
                                    .arg(QString::fromStdString(model::DateTimeToStr(
                                        record->Timestamp, FModel->FormatSettings()))));
  } else {
    FInspectorPanel->SetCaption(tr("Device Inspector"));
  }
  model::FillDeviceInspector(*FInspector, *record, FModel->FormatSettings());
}

void TMainWindow::OnFocusChanged() {
  SetControls();
  RefreshInspector();
}

std::vector<int> TMainWindow::SelectedPositions() const {
  std::vector<int> positions;
  QModelIndexList rows = FTree->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& row : rows) {
    const int position = FModel->PositionOf(row.row());
    if (position >= 0) {
      positions.push_back(position);
    }
  }
  return positions;
}

int TMainWindow::FocusedPosition() const {
  const QModelIndex current = FTree->currentIndex();
  return current.isValid() ? FModel->PositionOf(current.row()) : -1;
}

void TMainWindow::FocusPosition(int position) {
  const int row = FModel->RowOf(position);
  if (row < 0) {
    return;
  }
  const QModelIndex index =
      FModel->index(row, model::ColumnIndex(model::TDeviceColumn::IPv4Address));
  FTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
  FTree->scrollTo(index);
}

// --- commands ---

void TMainWindow::OnIPRange() {
  if (FEngine == nullptr) {
    return;
  }
  const std::string first = FIP1->text().trimmed().toStdString();
  const std::string last = FIP2->text().trimmed().toStdString();
  std::vector<std::string> boxes{first};
  // The second box's blank value means "none" when the first box holds targets of its own.
  if (!last.empty() && (scan::IsPlainAddress(first) || last != "0.0.0.0")) {
    boxes.push_back(last);
  }
  // Host names among the targets are resolved off the GUI thread; errors reach the error dialog.
  const std::vector<net::TIPv4> addresses =
      RunOffGuiThread(*FMainThread, [boxes, resolve = FServices.ResolveTargets] {
        return scan::ParseTargets(boxes, resolve);
      });
  FEngine->SetThreadNumber(FPrefs.ThreadNumber);
  if (FNetwork != nullptr &&
      !FNetwork->ConfirmRangeSize(static_cast<std::int64_t>(addresses.size()))) {
    return;
  }
  FEngine->RunIPRangeCommand(addresses, FPrefs);
  FModel->Refresh();
  SetControls();
}

void TMainWindow::OnRescan(bool selectedOnly) {
  if (FEngine == nullptr) {
    return;
  }
  std::vector<std::string> addresses =
      selectedOnly ? FOL.AddressTexts(SelectedPositions()) : FOL.AddressTexts();
  FEngine->SetThreadNumber(FPrefs.ThreadNumber);
  FEngine->RunRescanCommand(addresses, FPrefs);
  FModel->Refresh();
  SetControls();
}

void TMainWindow::OnAdd() {
  const std::optional<TDeviceTexts> texts = TEditDialog::Execute(this, {});
  if (!texts) {
    return;
  }
  devices::TDeviceTexts device{texts->IPv4Address.toStdString(), texts->Name.toStdString(),
                               texts->Desc.toStdString()};
  // A host name is resolved off the GUI thread; the window keeps repainting meanwhile.
  auto resolve = FServices.Resolve;
  std::vector<std::string> resolved;
  if (resolve && !device.Name.empty()) {
    resolved =
        RunOffGuiThread(*FMainThread, [resolve, name = device.Name] { return resolve(name); });
  }
  const int position =
      FOL.AddByHand(device, [&resolved](const std::string& /*name*/) { return resolved; });
  FModel->Refresh();
  if (position >= 0) {
    FocusPosition(position);
  }
  SetCountTexts();
  SetModified(true);
  SetControls();
}

void TMainWindow::OnEdit() {
  const int position = FocusedPosition();
  if (position < 0) {
    return;
  }
  const bool stored =
      FOL.EditByHand(static_cast<std::size_t>(position), [this](devices::TDeviceTexts& texts) {
        const std::optional<TDeviceTexts> edited = TEditDialog::Execute(
            this, {QString::fromStdString(texts.Address), QString::fromStdString(texts.Name),
                   QString::fromStdString(texts.Desc)});
        if (!edited) {
          return false;
        }
        texts = {edited->IPv4Address.toStdString(), edited->Name.toStdString(),
                 edited->Desc.toStdString()};
        return true;
      });
  if (stored) {
    FModel->Refresh();
    RefreshInspector();
    SetModified(true);
  }
}

void TMainWindow::OnDelete() {
  const std::vector<int> positions = SelectedPositions();
  if (positions.empty() ||
      !ConfirmBox(tr("Delete %1 selected items?").arg(static_cast<int>(positions.size())))) {
    return;
  }
  FOL.DeletePositions(positions);
  FModel->Reset();
  model::ClearDeviceInspector(*FInspector);
  SetCountTexts();
  SetModified(true);
  SetControls();
}

void TMainWindow::OnClearContent() {
  const int position = FocusedPosition();
  if (position < 0 || !ConfirmBox(tr("Clear content of selected item?"))) {
    return;
  }
  FOL.ClearContent(static_cast<std::size_t>(position));
  FModel->Refresh();
  RefreshInspector();
  SetModified(true);
}

void TMainWindow::OnClearList() {
  if (!ConfirmBox(tr("Clear list?"))) {
    return;
  }
  FOL.Clear();
  FModel->Reset();
  model::ClearDeviceInspector(*FInspector);
  FInspectorPanel->SetCaption(tr("Device Inspector"));
  SetCountTexts();
  SetControls();
  SetModified(true);
}

void TMainWindow::OnNew() {
  CheckSave();
  SetFileName(QString());
  SetModified(false);
  model::ClearDeviceInspector(*FInspector);
  FInspectorPanel->SetCaption(tr("Device Inspector"));
  FOL.Clear();
  FModel->Reset();
  SetCountTexts();
  SetControls();
}

namespace {

const QString kListFilter = QStringLiteral("CSV files (*.csv);;All files (*)");

// Restores the status text and the cursor however a file command ends.
class TBusyGuard {
public:
  TBusyGuard(TMainWindow& window, const QString& text) : FWindow(window) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FWindow.SetStatusText(text);
    FWindow.repaint();
  }
  ~TBusyGuard() {
    FWindow.SetStatusText(QObject::tr("Ready"));
    QApplication::restoreOverrideCursor();
  }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
  TMainWindow& FWindow;
};

} // namespace

void TMainWindow::OpenFile(const QString& fileName) {
  TBusyGuard busy(*this, tr("Loading file..."));
  // The file is read completely before the list changes, so a failed read loses nothing.
  std::vector<model::TNetObject> records =
      devices::LoadDeviceFile(std::filesystem::path(fileName.toStdString()));
  model::ClearDeviceInspector(*FInspector);
  FInspectorPanel->SetCaption(tr("Device Inspector"));
  FOL.Assign(std::move(records));
  FModel->Reset();
  SetFileName(fileName);
  SetModified(false);
  SetCountTexts();
  SetControls();
  FTree->setFocus();
}

void TMainWindow::SaveFile(const QString& fileName) {
  TBusyGuard busy(*this, tr("Saving file..."));
  devices::SaveDeviceFile(std::filesystem::path(fileName.toStdString()), FOL.TakeForSave());
  SetModified(false);
  FModel->Refresh();
}

void TMainWindow::OnOpen() {
  CheckSave();
  QFileDialog dialog(this, tr("Open"));
  dialog.setObjectName(QStringLiteral("od"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(kListFilter);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    OpenFile(dialog.selectedFiles().constFirst());
    if (FServices.Recent != nullptr) {
      FServices.Recent->Add(FFileName.toStdString());
    }
  }
}

void TMainWindow::OnSave() {
  if (FFileName.isEmpty()) {
    OnSaveAs();
    return;
  }
  SaveFile(FFileName);
}

void TMainWindow::OnSaveAs() {
  QFileDialog dialog(this, tr("Save As"));
  dialog.setObjectName(QStringLiteral("sd"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(kListFilter);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (!FFileName.isEmpty()) {
    dialog.selectFile(FFileName);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return;
  }
  const QFileInfo chosen(dialog.selectedFiles().constFirst());
  SetFileName(chosen.dir().filePath(chosen.completeBaseName() + QStringLiteral(".csv")));
  SaveFile(FFileName);
  if (FServices.Recent != nullptr) {
    FServices.Recent->Add(FFileName.toStdString());
  }
}

// --- stored settings ---

void TMainWindow::RegisterLayout() {
  TLayoutManager& manager = LayoutManager();
  // Read-only until the stored switch says otherwise: a first start writes nothing.
  SetLayoutReadOnly(true);
  if (FServices.Settings != nullptr) {
    manager.SetStorage(FServices.Settings->Storage());
    try {
      FServices.Settings->RegisterValues(manager.StoredValues());
    } catch (const EOstrelError& error) {
      // The file stays as it is: the layout stays read-only, so nothing overwrites it.
      manager.SetStorage(nullptr);
      ErrorBox(QString::fromStdString(error.what()));
    }
  }
  SetLayoutControl(true);
  manager.Add(FTree, {}, 0, TLayoutClass(&TLayoutManagerVSTLayout::Create));
  manager.Add(FIP1, {"Text"}, 0);
  manager.Add(FIP2, {"Text"}, 0);
  manager.Add(FInspectorPanel, {"TagBool"}, 0);
  manager.Add(FThreads, {"TagBool"}, 0);
  manager.Add(FChart, {"TagBool"}, 0);
  manager.Add(&FTheme, {"ThemePreset"});
  manager.OnBeforeSave = [this](TLayoutManager& /*sender*/) { BeforeLayoutSave(); };
  manager.OnAfterRestore = [this](TLayoutManager& /*sender*/) { AfterLayoutRestore(); };
  manager.OnAfterSave = [this](TLayoutManager& /*sender*/) {
    // The recent files follow a save that happened.
    if (FServices.Recent != nullptr) {
      FServices.Recent->Save();
    }
  };
  UpdateLayoutCommands();
}

void TMainWindow::AfterLayoutRestore() {
  // Without a storage (none given, or the file could not be read) nothing was registered or
  // read: the settings keep their defaults.
  if (FServices.Settings != nullptr && LayoutManager().Storage() != nullptr) {
    FServices.Settings->AfterRestore(LayoutManager().StoredValues(), LayoutReadOnly(), FPrefs,
                                     FSizes);
  }
  ApplyPanelSizes();
  UpdateLayoutCommands();
  if (FEngine != nullptr) {
    FEngine->SetThreadNumber(FPrefs.ThreadNumber);
  }
  if (FExplorer != nullptr)
    FExplorer->PrefsChanged();
}

void TMainWindow::BeforeLayoutSave() {
  FSizes.InspectorWidth = FInspectorPanel->TagBool() || FInspectorPanel->width() <= 0
                              ? FInspectorPanel->Tag()
                              : FInspectorPanel->width();
  FSizes.ChartHeight = FChart->TagBool() || FChart->isHidden() ? FChart->Tag() : FChart->height();
  if (FSizes.InspectorWidth <= 0) {
    FSizes.InspectorWidth = settings::TPrefsPanelSizes().InspectorWidth;
  }
  if (FSizes.ChartHeight <= 0) {
    FSizes.ChartHeight = settings::TPrefsPanelSizes().ChartHeight;
  }
  if (FServices.Settings != nullptr && LayoutManager().Storage() != nullptr) {
    FServices.Settings->BeforeSave(FPrefs, FSizes, LayoutManager().StoredValues());
  }
  SaveDesignLayoutAsDefault();
}

void TMainWindow::ApplyPanelSizes() {
  // "DIW": the expanded width of the inspector; a collapsed inspector gets it when it expands.
  const int inspectorWidth =
      static_cast<int>(std::clamp<std::int64_t>(FSizes.InspectorWidth, 20, 4000));
  FInspectorPanel->SetTag(inspectorWidth);
  if (!FInspectorPanel->TagBool()) {
    if (auto* body = findChild<QSplitter*>(QStringLiteral("BodySplitter"))) {
      QList<int> sizes = body->sizes();
      if (!body->isVisible()) {
        // Before the first show the splitter has no real sizes yet: start from the design.
        sizes = {FThreads->TagBool() ? kThreadsCollapsed : kThreadsWidth, 300, kClientWidth};
      }
      if (sizes.size() == 3) {
        const int delta = inspectorWidth - sizes[1];
        sizes[1] = inspectorWidth;
        sizes[2] = std::max(100, sizes[2] - delta);
        body->setSizes(sizes);
      }
    }
  }
  // "CH": the expanded height of the chart panel.
  const int chartHeight = static_cast<int>(std::clamp<std::int64_t>(FSizes.ChartHeight, 20, 4000));
  FChart->SetTag(chartHeight);
  if (!FChart->TagBool() && !FChart->isHidden()) {
    if (auto* vertical = findChild<QSplitter*>(QStringLiteral("ChartSplitter"))) {
      QList<int> sizes = vertical->sizes();
      if (sizes.size() == 2) {
        const int total = sizes[0] + sizes[1];
        sizes[1] = chartHeight;
        sizes[0] = std::max(100, total - chartHeight);
        vertical->setSizes(sizes);
      }
    }
  }
}

TLayoutManagerVSTLayout* TMainWindow::GridLayout() const {
  const int index = LayoutManager().FindComponent(FTree);
  if (index < 0) {
    return nullptr;
  }
  return dynamic_cast<TLayoutManagerVSTLayout*>(LayoutManager().GetControl(index).Layout());
}

void TMainWindow::SaveDesignLayoutAsDefault() {
  // The default layout is the grid as built. The manager would take the grid as it is at the
  // first save, which by then may be the user's own arrangement.
  TLayoutManagerVSTLayout* layout = GridLayout();
  const auto& storage = LayoutManager().Storage();
  if (layout == nullptr || storage == nullptr || LayoutReadOnly() ||
      storage->SectionExists(layout->DefaultSection())) {
    return;
  }
  QHeaderView* header = FTree->header();
  const QByteArray current = header->saveState();
  header->restoreState(FDefaultLayout);
  try {
    layout->SaveDefault(true);
  } catch (...) {
    header->restoreState(current);
    throw;
  }
  header->restoreState(current);
}

void TMainWindow::LayoutFailed(const std::exception& error) {
  ErrorBox(QString::fromStdString(error.what()));
}

void TMainWindow::LoadSavedLayout() {
  TLayoutManagerVSTLayout* layout = GridLayout();
  if (layout == nullptr || LayoutManager().Storage() == nullptr) {
    FTree->header()->restoreState(FSavedLayout);
    return;
  }
  try {
    layout->Restore();
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
}

void TMainWindow::SaveGridLayout() {
  TLayoutManagerVSTLayout* layout = GridLayout();
  if (layout == nullptr || LayoutManager().Storage() == nullptr) {
    FSavedLayout = FTree->header()->saveState();
    return;
  }
  if (LayoutReadOnly()) {
    return;
  }
  try {
    SaveDesignLayoutAsDefault();
    layout->Save();
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
}

void TMainWindow::ApplyDefaultLayout() {
  TLayoutManagerVSTLayout* layout = GridLayout();
  const auto& storage = LayoutManager().Storage();
  try {
    if (layout != nullptr && storage != nullptr &&
        storage->SectionExists(layout->DefaultSection())) {
      layout->RestoreDefault();
      return;
    }
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
    return;
  }
  // No stored default (a read-only layout never writes one): the grid as built.
  FTree->header()->restoreState(FDefaultLayout);
}

void TMainWindow::UpdateLayoutCommands() {
  // "Save layout" writes the settings file, which a read-only layout never does.
  if (auto* save = FLayoutMenu->findChild<QAction*>(QStringLiteral("pmLayoutSave"))) {
    save->setEnabled(LayoutManager().Storage() == nullptr || !LayoutReadOnly());
  }
}

void TMainWindow::AttachRecentFiles(QMenu* openMenu) {
  if (FServices.Recent == nullptr) {
    return;
  }
  FServices.Recent->SetOnMenuClick(
      [this](settings::TLayoutManagerMRU& /*sender*/, const std::string& item) {
        OpenRecentFile(QString::fromStdString(item));
      });
  FServices.Recent->SetMenu(new TMRUMenu(*openMenu, *FServices.Recent, this));
  try {
    FServices.Recent->Restore();
  } catch (const EOstrelError& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
}

void TMainWindow::OpenRecentFile(const QString& fileName) {
  CheckSave();
  try {
    OpenFile(fileName);
  } catch (const std::exception& error) {
    ErrorBox(QString::fromStdString(error.what()));
  }
}

void TMainWindow::OnPrefs() {
  TMainSettings* settings = FServices.Settings;
  const QString notice =
      settings != nullptr ? QString::fromStdString(settings->SecretsNotice()) : QString();
  QString keyText = settings != nullptr ? QString::fromStdString(settings->KeyText()) : QString();
  const bool withKeyText = settings != nullptr && settings->SecretsInSettingsFile();
  if (!TPrefsDialog::Execute(this, FPrefs, Scanning(), notice, withKeyText ? &keyText : nullptr)) {
    return;
  }
  if (settings != nullptr && LayoutManager().Storage() != nullptr) {
    try {
      if (withKeyText) {
        settings->SetKeyText(LayoutManager().StoredValues(), keyText.toStdString());
      }
      const bool wasReadOnly = LayoutReadOnly();
      SetLayoutReadOnly(!FPrefs.Persistent);
      if (!LayoutReadOnly()) {
        LayoutManager().Save();
      } else if (!wasReadOnly) {
        // A read-only layout saves nothing, so the switch is written on its own; otherwise the
        // choice would be lost at the next start.
        const auto& storage = LayoutManager().Storage();
        storage->WriteBoolean(TMainSettings::kWindowSection, TMainSettings::kReadOnlyName, true);
        storage->Close();
      }
    } catch (const EOstrelError& error) {
      ErrorBox(QString::fromStdString(error.what()));
    }
  }
  UpdateLayoutCommands();
  // The next scan runs with the new pool size; a running scan keeps its copy of the settings.
  if (FEngine != nullptr) {
    FEngine->SetThreadNumber(FPrefs.ThreadNumber);
  }
}

// --- what the scan engine reports ---

void TMainWindow::ScanStarted(std::size_t count) {
  FThreadList->ClearRows();
  for (int row = 0; row < FStatList->topLevelItemCount(); ++row) {
    FStatList->topLevelItem(row)->setText(1, QString());
    FStatList->topLevelItem(row)->setText(2, QString());
  }
  FGauge->setRange(0, static_cast<int>(std::min<std::size_t>(count, INT32_MAX)));
  FGauge->setValue(0);
  FGauge->show();
  SetControls();
}

void TMainWindow::ThreadPanelCaption(const std::string& caption) {
  FThreads->SetCaption(QString::fromStdString(caption));
}

void TMainWindow::ThreadRowAdded(std::size_t /*row*/, const std::string& caption,
                                 const std::string& address) {
  FThreadList->AddRow(QString::fromStdString(caption), QString::fromStdString(address));
}

void TMainWindow::ThreadRowIcon(std::size_t row, scan::TThreadRowIcon icon) {
  QString name;
  switch (icon) {
  case scan::TThreadRowIcon::Running:
    name = QStringLiteral("running");
    break;
  case scan::TThreadRowIcon::FinishedAlive:
    name = QStringLiteral("alive");
    break;
  case scan::TThreadRowIcon::FinishedNotAlive:
    name = QStringLiteral("silent");
    break;
  case scan::TThreadRowIcon::Stopped:
    name = QStringLiteral("stopped");
    break;
  case scan::TThreadRowIcon::Failed:
    name = QStringLiteral("failed");
    break;
  case scan::TThreadRowIcon::None:
    break;
  }
  FThreadList->SetRowIcon(row, name);
}

void TMainWindow::ThreadRowTime(std::size_t row, const std::string& text, bool focus) {
  FThreadList->SetRowTime(row, QString::fromStdString(text), focus);
}

void TMainWindow::StatisticChanged(scan::TStatisticRow row, const std::string& address,
                                   const std::string& time) {
  QTreeWidgetItem* item = FStatList->topLevelItem(row == scan::TStatisticRow::Shortest ? 0 : 1);
  item->setText(1, QString::fromStdString(address));
  item->setText(2, QString::fromStdString(time));
}

void TMainWindow::ProgressChanged(std::int64_t position, std::int64_t maximum) {
  FGauge->setRange(0, static_cast<int>(std::min<std::int64_t>(maximum, INT32_MAX)));
  FGauge->setValue(static_cast<int>(std::min<std::int64_t>(position, INT32_MAX)));
}

void TMainWindow::ScanEnded() {
  FThreadList->Flush();
  FGauge->hide();
  FModel->Refresh();
  FModel->Resort(); // scan results may have changed the sort keys of listed devices
}

void TMainWindow::DeviceListChanged(std::int64_t /*count*/, const model::TNetObject& record) {
  FModel->NoteChanged(); // batched: the grid catches up within 50 ms
  SetModified(true);
  if (FExplorer != nullptr)
    FExplorer->DeviceMerged(record);
}

void TMainWindow::StatusTextChanged(const std::string& text) {
  SetStatusText(QString::fromStdString(text));
}

void TMainWindow::CommandStateChanged() {
  SetControls();
}

} // namespace ostrel::gui
