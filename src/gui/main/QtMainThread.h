#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/scan/MainThread.h"
#endif

#include <QObject>

#include <atomic>
#include <thread>

class QEventLoop;

namespace ostrel::gui {

// IMainThread over Qt's event loop: workers hand procedures to the GUI thread with a blocking
// queued call; ProcessPending runs the event loop (repaints, clicks, the hand-offs) for a while.
// Construct it on the GUI thread.
class TQtMainThread final : public QObject, public scan::IMainThread {
  Q_OBJECT

public:
  explicit TQtMainThread(QObject* parent = nullptr);
  ~TQtMainThread() override;
  TQtMainThread(const TQtMainThread&) = delete;
  TQtMainThread& operator=(const TQtMainThread&) = delete;

  void RunAndWait(const std::function<void()>& procedure) override;
  void ProcessPending(std::chrono::milliseconds maxWait) override;
  void Wake() override;

  // After this, hand-offs no longer reach the GUI: RunAndWait returns without running the
  // procedure, so that workers still running at shutdown cannot wait for a closed window.
  void Shutdown();

private:
  std::thread::id FMainId;
  QEventLoop* FLoop = nullptr; // the ProcessPending wait in progress, GUI thread only
  std::atomic<bool> FClosed{false};
};

} // namespace ostrel::gui
