#include "gui/main/MainWindow.h"

#include "core/Version.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/widgets/CaptionBar.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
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

namespace ostrel::gui {

namespace {

constexpr int kFrame = 4;             // width of the resize border of the frameless window
constexpr int kThreadsCollapsed = 40; // collapsed width of "Thread Status"
constexpr int kInspectorCollapsed = 20;
constexpr int kChartCollapsed = 25;

QLabel* MakeField(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

} // namespace

TMainWindow::TMainWindow(TTheme& theme, QWidget* parent) : QWidget(parent), FTheme(theme) {
  setObjectName(QStringLiteral("Twnd_ost_Main"));
  setWindowFlag(Qt::FramelessWindowHint);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  setMinimumSize(760, 480);

  CreateActions();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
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
  body->setStretchFactor(0, 0);
  body->setStretchFactor(1, 0);
  body->setStretchFactor(2, 1);
  body->setSizes({250, 300, 700});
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

  FStatStatus->setText(tr("Initializing..."));
  SetFileName(QString());
  SetModified(false);
  SetControls();

  const QRect screen = QGuiApplication::primaryScreen() != nullptr
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1280, 800);
  resize(std::min(1280, screen.width()), std::min(800, screen.height()));
  move(screen.center() - rect().center());
}

TMainWindow::~TMainWindow() = default;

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
  for (const char* name : {"acPrint", "acNN", "acAD", "acPrefs", "acGetIP", "acVT", "acADE",
                           "acADEContext", "acWhoIs", "acWhoIsContext", "acExtIP"}) {
    QAction* unavailable = Action(QString::fromLatin1(name));
    unavailable->setProperty("Available", false);
    unavailable->setEnabled(false);
    unavailable->setStatusTip(tr("Not available in this version"));
  }

  connect(Action(QStringLiteral("acCancel")), &QAction::triggered, this, &TMainWindow::OnCancel);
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
  addressLayout->setContentsMargins(2, 6, 2, 6);
  addressLayout->setSpacing(6);
  FIP1 = new QLineEdit(QStringLiteral("0.0.0.0"), addresses);
  FIP1->setObjectName(QStringLiteral("eIP1"));
  FIP2 = new QLineEdit(QStringLiteral("0.0.0.0"), addresses);
  FIP2->setObjectName(QStringLiteral("eIP2"));
  for (QLineEdit* edit : {FIP1, FIP2}) {
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(140);
  }
  FIP1->setToolTip(tr("First address of the range"));
  FIP2->setToolTip(tr("Last address of the range"));
  auto* detect = MakeAction(QStringLiteral("acDetectRange"), tr("Detect local IP range"),
                            tr("Detect local IP range"), QStringLiteral("detectrange"));
  detect->setEnabled(false); // needs the local-interface reader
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
  FThreadList = new QTreeWidget(FThreads);
  FThreadList->setObjectName(QStringLiteral("ThreadList"));
  FThreadList->setHeaderLabels({tr("ID"), tr("Name"), tr("Elapsed time")});
  FThreadList->setColumnWidth(0, 60);
  FThreadList->setColumnWidth(1, 100);
  FThreadList->setColumnWidth(2, 75);
  FThreadList->setRootIsDecorated(false);
  FThreadList->setUniformRowHeights(true);
  FThreadList->setAlternatingRowColors(true);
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
  FInspector = new QTreeView(FInspectorPanel);
  FInspector->setObjectName(QStringLiteral("Inspector"));
  FInspector->setHeaderHidden(true);
  FInspector->setIndentation(15);
  FInspector->setUniformRowHeights(true);
  FInspector->setSelectionBehavior(QAbstractItemView::SelectRows);
  FInspector->setContextMenuPolicy(Qt::CustomContextMenu);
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
  setWindowIcon(FTheme.Icon(QStringLiteral("app")));
  const auto& colors = FTheme.Colors();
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
  const bool idle = !FScan;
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
  enable("acCancel", FScan && FCancel.load() == 0);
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
  FStatFile->setToolTip(fileName);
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

void TMainWindow::OnCancel() {
  FCancel.fetch_add(1);
  SetStatusText(StatusText() + tr("Cancelling..."));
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
  FStatIP->setText(tr("Local interface: not detected"));
  FStatIP->setToolTip(tr("Reading the local interfaces comes with the interface support"));
  qobject_cast<QWidget*>(FStatStatus->parent())
      ->setToolTip(tr("%1 %2 - %3")
                       .arg(QString::fromUtf8(kAppName), QString::fromUtf8(kAppVersion),
                            QString::fromUtf8(kAppLicense)));
  SetStatusText(tr("Ready"));
}

void TMainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!FStarted) {
    FStarted = true;
    QTimer::singleShot(0, this, &TMainWindow::DeferredStart);
    FIP1->setFocus();
    FIP1->selectAll();
  }
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  if (FScan) {
    Action(QStringLiteral("acCancel"))->trigger();
  }
  CheckSave();
  event->accept();
}

void TMainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    const int margin = isMaximized() || isFullScreen() ? 0 : kFrame;
    layout()->setContentsMargins(margin, margin, margin, margin);
  }
}

void TMainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  painter.fillRect(rect(), FTheme.Colors().CaptionBar);
  painter.setPen(FTheme.Colors().Border);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

Qt::Edges TMainWindow::EdgesAt(const QPoint& position) const {
  Qt::Edges edges;
  if (isMaximized()) {
    return edges;
  }
  if (position.x() < kFrame) {
    edges |= Qt::LeftEdge;
  }
  if (position.x() >= width() - kFrame) {
    edges |= Qt::RightEdge;
  }
  if (position.y() < kFrame) {
    edges |= Qt::TopEdge;
  }
  if (position.y() >= height() - kFrame) {
    edges |= Qt::BottomEdge;
  }
  return edges;
}

void TMainWindow::mousePressEvent(QMouseEvent* event) {
  const Qt::Edges edges = EdgesAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || edges == Qt::Edges()) {
    QWidget::mousePressEvent(event);
    return;
  }
  QWindow* handle = windowHandle();
  if (handle == nullptr || !handle->startSystemResize(edges)) {
    FResizeEdges = edges; // no window manager: resize by hand
    FResizeOrigin = event->globalPosition().toPoint();
    FResizeGeometry = geometry();
  }
  event->accept();
}

void TMainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (FResizeEdges != Qt::Edges()) {
    const QPoint delta = event->globalPosition().toPoint() - FResizeOrigin;
    QRect target = FResizeGeometry;
    if ((FResizeEdges & Qt::LeftEdge) != 0) {
      target.setLeft(std::min(target.left() + delta.x(), target.right() - minimumWidth()));
    }
    if ((FResizeEdges & Qt::RightEdge) != 0) {
      target.setRight(target.right() + delta.x());
    }
    if ((FResizeEdges & Qt::TopEdge) != 0) {
      target.setTop(std::min(target.top() + delta.y(), target.bottom() - minimumHeight()));
    }
    if ((FResizeEdges & Qt::BottomEdge) != 0) {
      target.setBottom(target.bottom() + delta.y());
    }
    setGeometry(target);
    return;
  }
  const Qt::Edges edges = EdgesAt(event->position().toPoint());
  if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) {
    setCursor(Qt::SizeFDiagCursor);
  } else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge)) {
    setCursor(Qt::SizeBDiagCursor);
  } else if ((edges & (Qt::LeftEdge | Qt::RightEdge)) != 0) {
    setCursor(Qt::SizeHorCursor);
  } else if ((edges & (Qt::TopEdge | Qt::BottomEdge)) != 0) {
    setCursor(Qt::SizeVerCursor);
  } else {
    unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}

void TMainWindow::mouseReleaseEvent(QMouseEvent* event) {
  FResizeEdges = Qt::Edges();
  QWidget::mouseReleaseEvent(event);
}

} // namespace ostrel::gui
