#include "gui/main/ScanController.h"

#include "core/scan/ScanEngine.h"
#include "core/scan/Targets.h"
#include "gui/devices/DeviceListModel.h"
#include "gui/explorer/ExplorerController.h"
#include "gui/lookups/BackgroundWork.h"
#include "gui/main/DeviceGrid.h"
#include "gui/main/MainPanels.h"
#include "gui/main/MainWindow.h"
#include "gui/main/QtMainThread.h"
#include "gui/main/ThreadStatusList.h"
#include "gui/network/NetworkController.h"
#include "gui/widgets/CollapsiblePanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::gui {

TScanController::TScanController(TMainWindow& window, TQtMainThread& mainThread)
    : QObject(&window), FWindow(window) {
  const TMainServices& services = window.Services();
  if (services.Probes != nullptr) {
    scan::IScanObserver& observer = *this;
    FEngine = std::make_unique<scan::TScanEngine>(window.Devices(), *services.Probes, mainThread,
                                                  observer, services.DeepStage);
    FEngine->SetThreadNumber(window.Prefs().ThreadNumber);
  }
}

TScanController::~TScanController() = default;

bool TScanController::Scanning() const {
  return FEngine != nullptr && FEngine->Scanning();
}

void TScanController::ReleaseEngine() {
  FEngine.reset();
}

QWidget* TScanController::CreateAddressBoxes() {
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
  QAction* detect = FWindow.Action(QStringLiteral("acDetectRange"));
  detect->setEnabled(false); // until the local interfaces have been read
  FIP2->addAction(detect, QLineEdit::TrailingPosition);
  for (QLineEdit* edit : {FIP1, FIP2}) {
    connect(edit, &QLineEdit::returnPressed, this, [this] {
      if (QAction* scanAction = FWindow.Action(QStringLiteral("acIPRange"));
          scanAction->isEnabled()) {
        scanAction->trigger();
      }
    });
  }
  addressLayout->addWidget(FIP1);
  addressLayout->addWidget(FIP2);
  return addresses;
}

void TScanController::CreateThreadPanel() {
  FThreads =
      new TCollapsiblePanel(FWindow.Theme(), QStringLiteral("gbThreads"), tr("Thread Status"),
                            TCollapsiblePanel::TDirection::Width, TMainPanels::kThreadsCollapsed);
  FThreads->setMinimumWidth(TMainPanels::kThreadsCollapsed);
  FThreadList = new TThreadStatusList(FWindow.Theme(), FThreads);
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
  QAction* cancel = FWindow.Action(QStringLiteral("acCancel"));
  connect(stop, &QPushButton::clicked, cancel, &QAction::trigger);
  connect(cancel, &QAction::changed, stop,
          [cancel, stop] { stop->setEnabled(cancel->isEnabled()); });
  buttonLayout->addStretch(1);
  buttonLayout->addWidget(stop);
  FThreads->ContentLayout()->addWidget(buttons);
}

QProgressBar* TScanController::CreateGauge(QWidget* bar) {
  FGauge = new QProgressBar(bar);
  FGauge->setObjectName(QStringLiteral("Gauge"));
  FGauge->setFixedWidth(160);
  FGauge->setTextVisible(true);
  FGauge->setFormat(QStringLiteral("%v / %m"));
  FGauge->hide();
  return FGauge;
}

// --- commands ---

void TScanController::OnIPRange() {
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
  std::vector<net::TIPv4> addresses;
  RunWhileWaiting([&addresses, &boxes, resolve = FWindow.Services().ResolveTargets] {
    addresses = scan::ParseTargets(boxes, resolve);
  });
  model::TPrefs& prefs = FWindow.Prefs();
  FEngine->SetThreadNumber(prefs.ThreadNumber);
  if (FWindow.Network() != nullptr &&
      !FWindow.Network()->ConfirmRangeSize(static_cast<std::int64_t>(addresses.size()))) {
    return;
  }
  FEngine->RunIPRangeCommand(addresses, prefs);
  FWindow.DeviceModel().Refresh();
  FWindow.SetControls();
}

void TScanController::OnRescan(bool selectedOnly) {
  if (FEngine == nullptr) {
    return;
  }
  devices::TDeviceList& devices = FWindow.Devices();
  std::vector<std::string> addresses =
      selectedOnly ? devices.AddressTexts(FWindow.Grid().SelectedPositions())
                   : devices.AddressTexts();
  FEngine->SetThreadNumber(FWindow.Prefs().ThreadNumber);
  FEngine->RunRescanCommand(addresses, FWindow.Prefs());
  FWindow.DeviceModel().Refresh();
  FWindow.SetControls();
}

void TScanController::OnCancel() {
  if (FEngine == nullptr) {
    return;
  }
  FEngine->Cancel();
  FWindow.SetControls();
}

// --- what the scan engine reports ---

void TScanController::ScanStarted(std::size_t count) {
  FThreadList->ClearRows();
  for (int row = 0; row < FStatList->topLevelItemCount(); ++row) {
    FStatList->topLevelItem(row)->setText(1, QString());
    FStatList->topLevelItem(row)->setText(2, QString());
  }
  FGauge->setRange(0, static_cast<int>(std::min<std::size_t>(count, INT32_MAX)));
  FGauge->setValue(0);
  FGauge->show();
  FWindow.SetControls();
}

void TScanController::ThreadPanelCaption(const std::string& caption) {
  FThreads->SetCaption(QString::fromStdString(caption));
}

void TScanController::ThreadRowAdded(std::size_t /*row*/, const std::string& caption,
                                     const std::string& address) {
  FThreadList->AddRow(QString::fromStdString(caption), QString::fromStdString(address));
}

void TScanController::ThreadRowIcon(std::size_t row, scan::TThreadRowIcon icon) {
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

void TScanController::ThreadRowTime(std::size_t row, const std::string& text, bool focus) {
  FThreadList->SetRowTime(row, QString::fromStdString(text), focus);
}

void TScanController::StatisticChanged(scan::TStatisticRow row, const std::string& address,
                                       const std::string& time) {
  QTreeWidgetItem* item = FStatList->topLevelItem(row == scan::TStatisticRow::Shortest ? 0 : 1);
  item->setText(1, QString::fromStdString(address));
  item->setText(2, QString::fromStdString(time));
}

void TScanController::ProgressChanged(std::int64_t position, std::int64_t maximum) {
  FGauge->setRange(0, static_cast<int>(std::min<std::int64_t>(maximum, INT32_MAX)));
  FGauge->setValue(static_cast<int>(std::min<std::int64_t>(position, INT32_MAX)));
}

void TScanController::ScanEnded() {
  FThreadList->Flush();
  FGauge->hide();
  FWindow.DeviceModel().Refresh();
  FWindow.DeviceModel().Resort(); // scan results may have changed the sort keys of listed devices
}

void TScanController::DeviceListChanged(std::int64_t /*count*/, const model::TNetObject& record) {
  FWindow.DeviceModel().NoteChanged(); // batched: the grid catches up within 50 ms
  FWindow.SetModified(true);
  if (FWindow.Explorer() != nullptr)
    FWindow.Explorer()->DeviceMerged(record);
}

void TScanController::StatusTextChanged(const std::string& text) {
  FWindow.SetStatusText(QString::fromStdString(text));
}

void TScanController::CommandStateChanged() {
  FWindow.SetControls();
}

} // namespace ostrel::gui
