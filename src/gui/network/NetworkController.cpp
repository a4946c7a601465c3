#include "gui/network/NetworkController.h"

#include "gui/dialogs/MessageBoxes.h"
#include "gui/network/IPRangeDialog.h"
#include "gui/network/InterfaceDialog.h"
#include "gui/network/InterfaceIcons.h"
#include "gui/network/TrafficChart.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/PlainText.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace ostrel::gui {

namespace {

constexpr std::int64_t kLargeRange = 65536; // a /16

} // namespace

TNetworkController::TNetworkController(TControls controls, os::INetworkSource& source,
                                       os::INetworkChangeWatcher* watcher, QObject* parent)
    : QObject(parent), FControls(controls), FConfig(source) {
  FChart = new TTrafficChart();
  FControls.ChartPanel->ContentLayout()->addWidget(FChart);
  FMenu = new QMenu(FChart);
  FMenu->setObjectName(QStringLiteral("IntfMenu"));
  FChart->InterfaceButton()->setMenu(FMenu);
  connect(FChart->AliasButton(), &QToolButton::clicked, this,
          &TNetworkController::ShowShownInterface);
  FControls.DetectRange->setEnabled(false);
  connect(FControls.DetectRange, &QAction::triggered, this, &TNetworkController::ShowRangeDialog);
  FControls.StatusIP->installEventFilter(this);
  FControls.StatusIP->setMinimumWidth(90);

  FMonitor.SetOnInterval([this] { OnInterval(); });
  if (watcher != nullptr) {
    FNotifier = std::make_unique<discovery::TNetworkChangeNotifier>(*watcher, [this] {
      QMetaObject::invokeMethod(
          this, [this] { RefreshInterfaces(-1); }, Qt::QueuedConnection);
    });
    FMonitor.SetThreadText(discovery::TSysMonThread::ThreadIdNumber(FNotifier->ThreadId()),
                           "TNetworkChangeNotifier");
  }
}

TNetworkController::~TNetworkController() {
  FMonitor.SetOnInterval(nullptr);
  FNotifier.reset();
  FRefresh.Wait();
}

void TNetworkController::Start() {
  FStopwatch.start();
  RefreshInterfaces(-1);
}

void TNetworkController::Stop() {
  FMonitor.SetOnInterval(nullptr);
}

void TNetworkController::RefreshInterfaces(int index) {
  if (FRefresh.Running() || FConfig.Refreshing()) {
    // Seen again once the running refresh has finished, so no change is lost.
    if (!FRefreshAgain || index == -1)
      FRefreshAgain = index;
    return;
  }
  FRefresh.Start(
      [this](TBackgroundTask& /*task*/) {
        const std::uint64_t thread = discovery::TSysMonThread::CurrentThreadId();
        FMonitor.SetThreadText(thread, "TTask.NCC");
        FConfig.RefreshData();
        FMonitor.RemoveThreadText(thread);
      },
      [this, index] {
        UpdateInterfaces(index);
        if (FRefreshAgain) {
          const int again = *FRefreshAgain;
          FRefreshAgain.reset();
          RefreshInterfaces(again);
        }
      });
}

void TNetworkController::UpdateInterfaces(int index) {
  FControls.StatusIP->setText(QString::fromStdString(FConfig.CurrentIP()));
  FControls.StatusIP->setToolTip(
      PlainToolTip(QString::fromStdString(FConfig.CurrentNetwork()).trimmed()));
  FControls.DetectRange->setEnabled(true);
  FMonitor.SetSuspended(false);

  // A rebuild (-1) always runs: a machine that started without network must see it come.
  if (index != -1 && index == FShown) {
    emit InterfacesUpdated();
    return;
  }
  if (index == -1)
    RebuildMenu();
  else
    FShown = index;

  const std::optional<discovery::TAdapter> adapter = FConfig.GetAdapter(FShown);
  if (!adapter) {
    emit InterfacesUpdated();
    return;
  }
  const QString name = QString::fromStdString(adapter->Name);
  if (name.compare(FShownName, Qt::CaseInsensitive) != 0) {
    FChart->Reset();
    FShownName = name;
  }
  FShownIndex = adapter->IntfIdx;
  FChart->InterfaceButton()->setText(name);
  FChart->InterfaceButton()->setIcon(InterfaceIcon(adapter->ImageIndex));
  FChart->SpeedLabel()->setText(tr("Max speed: %1 Mbps").arg(adapter->MaxSpeed / 1000000));
  FChart->AliasButton()->setText(QString::fromStdString(adapter->Alias));
  FControls.ChartPanel->show();
  emit InterfacesUpdated();
}

void TNetworkController::RebuildMenu() {
  FShown = -1;
  FMenu->clear();
  const std::vector<discovery::TAdapter> adapters = FConfig.Adapters();
  const std::uint32_t best = FConfig.BestInterfaceIdx();
  for (std::size_t position = 0; position < adapters.size(); ++position) {
    const discovery::TAdapter& adapter = adapters[position];
    if (adapter.OperStatus != discovery::TAdapterOperationalStatus::Operational ||
        adapter.IPv4Address.empty() ||
        discovery::LineAddress(adapter.IPv4Address.front()) == "0.0.0.0")
      continue;
    QAction* item =
        FMenu->addAction(InterfaceIcon(adapter.ImageIndex), QString::fromStdString(adapter.Name));
    const int tag = static_cast<int>(position);
    item->setData(tag);
    if (adapter.IntfIdx == best) {
      QFont font = item->font();
      font.setBold(true);
      item->setFont(font);
      FShown = tag;
    }
    connect(item, &QAction::triggered, this, [this, tag] { RefreshInterfaces(tag); });
  }
  if (FShown == -1)
    FShown = discovery::FindFirstOperational(adapters);
}

void TNetworkController::OnInterval() {
  // Monitor thread: the counters are read here, so the main thread never waits for the kernel.
  if (FTickPending.exchange(true))
    return;
  const std::uint32_t index = FShownIndex.load();
  std::uint64_t in = 0;
  std::uint64_t out = 0;
  if (index != 0)
    FConfig.GetTraffic(index, in, out);
  QMetaObject::invokeMethod(
      this,
      [this, index, in, out] {
        FTickPending = false;
        if (index != 0 && index == FShownIndex.load())
          ApplyTraffic(in, out);
        else
          FStopwatch.start();
      },
      Qt::QueuedConnection);
}

void TNetworkController::TickNow() {
  std::uint64_t in = 0;
  std::uint64_t out = 0;
  const std::uint32_t index = FShownIndex.load();
  if (index == 0)
    return;
  FConfig.GetTraffic(index, in, out);
  ApplyTraffic(in, out);
}

void TNetworkController::ApplyTraffic(std::uint64_t in, std::uint64_t out) {
  try {
    std::int64_t elapsed = 0;
    if (FStopwatch.isValid())
      elapsed = FStopwatch.restart();
    else
      FStopwatch.start();
    FChart->Tick(in, out, elapsed);
  } catch (const std::exception&) {
    // A failed tick leaves the display as it was; the next one tries again.
  }
}

void TNetworkController::ShowRangeDialog() {
  const auto range = ShowIPRangeDialog(FConfig, FControls.Window);
  if (!range)
    return;
  FControls.First->setText(range->first);
  FControls.Last->setText(range->second);
}

void TNetworkController::ShowShownInterface() {
  if (const auto adapter = FConfig.GetAdapter(FShown))
    ShowInterfaceProperties(*adapter, FControls.Window);
}

bool TNetworkController::ConfirmRangeSize(std::int64_t count) const {
  if (count <= kLargeRange)
    return true;
  return ConfirmBox(tr("The targets hold %1 addresses, more than a /16 network.\n"
                       "Scanning them takes long and sends many packets.\n\nScan them anyway?")
                        .arg(count));
}

bool TNetworkController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FControls.StatusIP && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (FControls.StatusIP->isEnabled())
      ShowRangeDialog();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

} // namespace ostrel::gui
