#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/scan/ScanObserver.h"
#endif

#include <QObject>

#include <memory>

class QLineEdit;
class QProgressBar;
class QTreeWidget;
class QWidget;

namespace ostrel::scan {
class TScanEngine;
} // namespace ostrel::scan

namespace ostrel::gui {

class TCollapsiblePanel;
class TMainWindow;
class TQtMainThread;
class TThreadStatusList;

// The scan side of the main window: the scan engine and what it reports (the "Thread Status"
// panel, the shortest and longest answers, the gauge in the status bar), the address boxes and
// the commands "IP Range Scan", "Rescan whole list", "Rescan selected devices" and "Cancel".
// Without probes there is no engine and the commands do nothing.
class TScanController : public QObject, private scan::IScanObserver {
  Q_OBJECT

public:
  TScanController(TMainWindow& window, TQtMainThread& mainThread);
  ~TScanController() override;
  TScanController(const TScanController&) = delete;
  TScanController& operator=(const TScanController&) = delete;

  // Null without probes.
  [[nodiscard]] scan::TScanEngine* Engine() const { return FEngine.get(); }
  [[nodiscard]] bool Scanning() const;
  // Waits for the engine's tasks that are still returning; the engine is gone afterwards.
  void ReleaseEngine();

  // The address boxes ("eIP1", "eIP2") with the range detection button; Enter starts the scan.
  QWidget* CreateAddressBoxes();
  [[nodiscard]] QLineEdit& FirstBox() const { return *FIP1; }
  [[nodiscard]] QLineEdit& LastBox() const { return *FIP2; }
  // The "Thread Status" panel ("gbThreads") with its Cancel button.
  void CreateThreadPanel();
  [[nodiscard]] TCollapsiblePanel& ThreadPanel() const { return *FThreads; }
  [[nodiscard]] TThreadStatusList& ThreadList() const { return *FThreadList; }
  // The gauge of the status bar ("Gauge"), hidden while no scan runs.
  QProgressBar* CreateGauge(QWidget* bar);

  void OnIPRange();
  void OnRescan(bool selectedOnly);
  void OnCancel();

private:
  // IScanObserver: every call arrives on the GUI thread.
  void ScanStarted(std::size_t count) override;
  void ThreadPanelCaption(const std::string& caption) override;
  void ThreadRowAdded(std::size_t row, const std::string& caption,
                      const std::string& address) override;
  void ThreadRowIcon(std::size_t row, scan::TThreadRowIcon icon) override;
  void ThreadRowTime(std::size_t row, const std::string& text, bool focus) override;
  void StatisticChanged(scan::TStatisticRow row, const std::string& address,
                        const std::string& time) override;
  void ProgressChanged(std::int64_t position, std::int64_t maximum) override;
  void ScanEnded() override;
  void DeviceListChanged(std::int64_t count, const model::TNetObject& record) override;
  void StatusTextChanged(const std::string& text) override;
  void CommandStateChanged() override;

  TMainWindow& FWindow;
  std::unique_ptr<scan::TScanEngine> FEngine;
  QLineEdit* FIP1 = nullptr;
  QLineEdit* FIP2 = nullptr;
  TCollapsiblePanel* FThreads = nullptr;
  TThreadStatusList* FThreadList = nullptr;
  QTreeWidget* FStatList = nullptr;
  QProgressBar* FGauge = nullptr;
};

} // namespace ostrel::gui
