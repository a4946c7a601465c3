#pragma once

#ifndef Q_MOC_RUN
#include "core/discovery/NetworkChangeNotifier.h"
#include "core/discovery/NetworkConfiguration.h"
#include "core/discovery/SysMonThread.h"
#endif
#include "gui/main/BackgroundTask.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace ostrel::gui {

class TCollapsiblePanel;
class TTrafficChart;

// The main window's local-network side: the current interface in the status bar (gbIP), the
// "Detect IPv4 range" dialog behind gbIP and the end address box, the interface menu of the
// traffic chart, the change notifier and the traffic monitor's ticks.
class TNetworkController : public QObject {
  Q_OBJECT

public:
  // The main window's controls this controller drives.
  struct TControls {
    QWidget* Window = nullptr;
    QLabel* StatusIP = nullptr;     // gbIP
    QAction* DetectRange = nullptr; // the end box's "Detect local IP range" button
    QLineEdit* First = nullptr;     // eIP1
    QLineEdit* Last = nullptr;      // eIP2
    TCollapsiblePanel* ChartPanel = nullptr;
  };

  // watcher may be null: then the window is refreshed only on request.
  TNetworkController(TControls controls, os::INetworkSource& source,
                     os::INetworkChangeWatcher* watcher, QObject* parent = nullptr);
  ~TNetworkController() override;
  TNetworkController(const TNetworkController&) = delete;
  TNetworkController& operator=(const TNetworkController&) = delete;

  // The deferred start: reads the interfaces and starts the traffic clock.
  void Start();
  // The window closes: the ticks stop reaching it.
  void Stop();

  // Reads the configuration on a pool thread, then updates the interface fields. index -1
  // rebuilds the interface menu and selects the default interface; another value selects the
  // adapter at that position.
  void RefreshInterfaces(int index);
  // Opens the "Detect IPv4 range" dialog and writes the chosen range into the address boxes.
  void ShowRangeDialog();
  // Opens the "Interface" dialog for the shown adapter.
  void ShowShownInterface();

  // Asks before a scan of more than a /16 (65536 addresses); true to go on.
  [[nodiscard]] bool ConfirmRangeSize(std::int64_t count) const;

  [[nodiscard]] discovery::TNetworkConfiguration& Configuration() { return FConfig; }
  [[nodiscard]] discovery::TSysMonThread& Monitor() { return FMonitor; }
  [[nodiscard]] TTrafficChart* Chart() const { return FChart; }
  [[nodiscard]] QMenu* InterfaceMenu() const { return FMenu; }
  [[nodiscard]] int ShownPosition() const { return FShown; }
  // Runs one traffic tick now (tests; the monitor thread does it once a second).
  void TickNow();

signals:
  // The interface fields were updated after a refresh.
  void InterfacesUpdated();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void UpdateInterfaces(int index);
  void RebuildMenu();
  void ApplyTraffic(std::uint64_t in, std::uint64_t out);
  // Monitor thread: reads the shown interface's counters and hands them to the main thread.
  void OnInterval();

  TControls FControls;
  discovery::TNetworkConfiguration FConfig;
  std::unique_ptr<discovery::TNetworkChangeNotifier> FNotifier;
  TBackgroundTask FRefresh{this}; // reads the interfaces; waited for on destruction
  TTrafficChart* FChart = nullptr;
  QMenu* FMenu = nullptr;
  int FShown = 0;                            // gbIntf.Tag: position of the shown adapter
  QString FShownName;                        // gbIntf.TagString: its name
  std::atomic<std::uint32_t> FShownIndex{0}; // its interface index, for the monitor thread
  std::optional<int> FRefreshAgain;          // a request that came while a refresh ran
  QElapsedTimer FStopwatch;                  // FSW: time since the previous tick
  std::atomic<bool> FTickPending{false};
  // Last, so that it is destroyed first: its thread ends before anything its handler reads.
  discovery::TSysMonThread FMonitor;
};

} // namespace ostrel::gui
