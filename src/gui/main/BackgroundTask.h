#pragma once

#include "core/os/Cancel.h"

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <thread>
#include <utility>

namespace ostrel::gui {

// The one way the interface runs work off its thread: one piece of work at a time, on a thread
// of its own. The work hands results to the interface thread with Post; they run there in order,
// and never after the context object is gone. The destructor raises the cancel counter and
// waits for the work, so what the work uses must outlive the task. (A command that must wait
// for its work while the window keeps repainting uses RunWhileWaiting instead.)
class TBackgroundTask {
public:
  // The work runs on the task's thread; `cancel` turns non-zero when the owner asks it to stop.
  using TWork = std::function<void(TBackgroundTask& task)>;

  explicit TBackgroundTask(QObject* context) : FContext(context) {}
  ~TBackgroundTask() {
    Cancel();
    if (FThread.joinable())
      FThread.join();
  }
  TBackgroundTask(const TBackgroundTask&) = delete;
  TBackgroundTask& operator=(const TBackgroundTask&) = delete;

  // Interface thread: waits for the work to end (its `finished` may still be queued).
  void Wait() {
    if (FThread.joinable())
      FThread.join();
  }

  // Interface thread. True from Start until `finished` of that start has run.
  [[nodiscard]] bool Running() const { return FRunning; }
  [[nodiscard]] const os::TCancelCounter& CancelCounter() const { return FCancel; }
  [[nodiscard]] bool Cancelled() const { return os::IsCancelled(&FCancel); }
  void Cancel() { FCancel.fetch_add(1); }

  // Interface thread, not while Running. Runs `work`, then `finished` on the interface thread.
  void Start(TWork work, std::function<void()> finished) {
    if (FThread.joinable())
      FThread.join(); // the previous work has ended: its `finished` ran
    FCancel = 0;
    FRunning = true;
    FThread = std::thread([this, work = std::move(work), finished = std::move(finished)]() {
      try {
        work(*this);
      } catch (...) {
        // Work reports its own failures through Post; anything else must not end the program.
      }
      Post([this, finished] {
        FRunning = false;
        finished();
      });
    });
  }

  // Any thread: runs `call` on the interface thread, queued behind earlier posts.
  void Post(std::function<void()> call) const {
    QMetaObject::invokeMethod(FContext, std::move(call), Qt::QueuedConnection);
  }

private:
  QObject* FContext;
  std::thread FThread;
  os::TCancelCounter FCancel{0};
  bool FRunning = false;
};

} // namespace ostrel::gui
