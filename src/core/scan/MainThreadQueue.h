#pragma once

#include "core/scan/MainThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace ostrel::scan {

// IMainThread for programs without an event loop: the thread that constructs the queue is the
// main thread, and queued procedures run whenever it calls ProcessPending.
class TMainThreadQueue final : public IMainThread {
public:
  TMainThreadQueue();

  void RunAndWait(const std::function<void()>& procedure) override;
  void ProcessPending(std::chrono::milliseconds maxWait) override;
  void Wake() override;

  [[nodiscard]] bool IsMainThread() const;

private:
  struct TItem {
    const std::function<void()>* Procedure = nullptr;
    bool Done = false;
    std::exception_ptr Error;
  };

  std::thread::id FMainId;
  std::mutex FLock; // guards FQueue, FWoken and the items' Done and Error
  std::condition_variable FArrived;
  std::condition_variable FDone;
  std::deque<std::shared_ptr<TItem>> FQueue;
  bool FWoken = false;
};

} // namespace ostrel::scan
