#include "core/scan/MainThreadQueue.h"

namespace ostrel::scan {

TMainThreadQueue::TMainThreadQueue() : FMainId(std::this_thread::get_id()) {}

bool TMainThreadQueue::IsMainThread() const {
  return std::this_thread::get_id() == FMainId;
}

void TMainThreadQueue::RunAndWait(const std::function<void()>& procedure) {
  if (IsMainThread()) {
    procedure();
    return;
  }
  auto item = std::make_shared<TItem>();
  item->Procedure = &procedure;
  std::unique_lock lock(FLock);
  FQueue.push_back(item);
  FArrived.notify_all();
  FDone.wait(lock, [&] { return item->Done; });
  if (item->Error)
    std::rethrow_exception(item->Error);
}

void TMainThreadQueue::ProcessPending(std::chrono::milliseconds maxWait) {
  std::unique_lock lock(FLock);
  if (FQueue.empty() && !FWoken)
    FArrived.wait_for(lock, maxWait, [this] { return !FQueue.empty() || FWoken; });
  FWoken = false;
  while (!FQueue.empty()) {
    auto item = FQueue.front();
    FQueue.pop_front();
    lock.unlock();
    std::exception_ptr error;
    try {
      (*item->Procedure)();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    item->Error = error;
    item->Done = true;
    FDone.notify_all();
  }
}

void TMainThreadQueue::Wake() {
  const std::lock_guard lock(FLock);
  FWoken = true;
  FArrived.notify_all();
}

} // namespace ostrel::scan
