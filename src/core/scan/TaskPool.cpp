#include "core/scan/TaskPool.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace ostrel::scan {

bool IsTaskEnded(TTaskState state) {
  return state == TTaskState::Completed || state == TTaskState::Cancelled ||
         state == TTaskState::Failed;
}

TPoolTask::TPoolTask(std::function<void()> body) : FBody(std::move(body)) {}

TTaskState TPoolTask::State() const {
  return FState.load();
}

std::string TPoolTask::ErrorMessage() const {
  const std::lock_guard lock(FErrorLock);
  return FError;
}

TTaskPool::TTaskPool(int workerCount) {
  SetWorkerCount(workerCount);
}

TTaskPool::~TTaskPool() {
  std::vector<std::thread> threads;
  {
    const std::lock_guard lock(FLock);
    FStopping = true;
    for (auto& task : FQueue) {
      auto expected = TTaskState::WaitingToRun;
      task->FState.compare_exchange_strong(expected, TTaskState::Cancelled);
    }
    FQueue.clear();
    threads.swap(FThreads);
  }
  FWorkAvailable.notify_all();
  FTaskEnded.notify_all();
  for (auto& thread : threads)
    thread.join();
}

void TTaskPool::SetWorkerCount(int count) {
  {
    const std::lock_guard lock(FLock);
    FWanted = std::clamp(count, kMinWorkers, kMaxWorkers);
    SpawnWorkersLocked();
  }
  // Surplus idle workers wake up and leave.
  FWorkAvailable.notify_all();
}

int TTaskPool::WorkerCount() const {
  const std::lock_guard lock(FLock);
  return FWanted;
}

TTaskHandle TTaskPool::Start(std::function<void()> body) {
  auto task = std::make_shared<TPoolTask>(std::move(body));
  {
    const std::lock_guard lock(FLock);
    task->FState = TTaskState::WaitingToRun;
    FQueue.push_back(task);
    SpawnWorkersLocked();
  }
  FWorkAvailable.notify_one();
  return task;
}

bool TTaskPool::Cancel(const TTaskHandle& task) {
  bool cancelled = false;
  {
    const std::lock_guard lock(FLock);
    auto expected = TTaskState::WaitingToRun;
    if (task->FState.compare_exchange_strong(expected, TTaskState::Cancelled)) {
      cancelled = true;
    } else {
      expected = TTaskState::Created;
      cancelled = task->FState.compare_exchange_strong(expected, TTaskState::Cancelled);
    }
    if (cancelled)
      std::erase(FQueue, task);
  }
  if (cancelled)
    FTaskEnded.notify_all();
  return cancelled;
}

bool TTaskPool::AllEnded(const std::vector<TTaskHandle>& tasks) {
  return std::all_of(tasks.begin(), tasks.end(),
                     [](const TTaskHandle& task) { return IsTaskEnded(task->State()); });
}

bool TTaskPool::WaitAll(const std::vector<TTaskHandle>& tasks, std::chrono::milliseconds timeout) {
  std::unique_lock lock(FLock);
  return FTaskEnded.wait_for(lock, timeout, [&] { return AllEnded(tasks); });
}

void TTaskPool::SpawnWorkersLocked() {
  // A new thread only when there is queued work that no idle worker can take.
  while (!FStopping && FLive < FWanted && static_cast<std::size_t>(FIdle) < FQueue.size()) {
    ++FLive;
    ++FIdle;
    FThreads.emplace_back([this] { WorkerLoop(); });
  }
}

void TTaskPool::WorkerLoop() {
  std::unique_lock lock(FLock);
  for (;;) {
    FWorkAvailable.wait(lock, [this] { return FStopping || !FQueue.empty() || FLive > FWanted; });
    if (FStopping || FLive > FWanted) {
      --FLive;
      --FIdle;
      return;
    }
    TTaskHandle task = FQueue.front();
    FQueue.pop_front();
    --FIdle;
    task->FState = TTaskState::Running;
    lock.unlock();

    TTaskState outcome = TTaskState::Completed;
    try {
      task->FBody();
    } catch (const std::exception& error) {
      const std::lock_guard errorLock(task->FErrorLock);
      task->FError = error.what();
      outcome = TTaskState::Failed;
    } catch (...) {
      const std::lock_guard errorLock(task->FErrorLock);
      task->FError = "Unknown error";
      outcome = TTaskState::Failed;
    }
    task->FBody = nullptr;

    lock.lock();
    task->FState = outcome;
    ++FIdle;
    FTaskEnded.notify_all();
  }
}

} // namespace ostrel::scan
