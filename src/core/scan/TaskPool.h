#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::scan {

// States a pooled task passes through. Created -> WaitingToRun -> Running -> Completed or Failed;
// a task that has not begun to run may be Cancelled instead.
enum class TTaskState { Created, WaitingToRun, Running, Completed, Cancelled, Failed };

[[nodiscard]] bool IsTaskEnded(TTaskState state);

class TTaskPool;

// One task of a TTaskPool. Shared between the pool and whoever started it; thread-safe.
class TPoolTask {
public:
  explicit TPoolTask(std::function<void()> body);

  [[nodiscard]] TTaskState State() const;
  // Message of the exception that made the task fail; empty otherwise.
  [[nodiscard]] std::string ErrorMessage() const;

private:
  friend class TTaskPool;

  std::function<void()> FBody;
  std::atomic<TTaskState> FState{TTaskState::Created};
  mutable std::mutex FErrorLock; // guards FError
  std::string FError;
};

using TTaskHandle = std::shared_ptr<TPoolTask>;

// A pool of worker threads that runs tasks in the order they were started. The worker count is
// bounded to 1..255 (the "ThreadNumber" setting) and may change between scans; threads are made
// on demand and surplus threads leave after their current task. The destructor cancels queued
// tasks and joins every worker.
class TTaskPool {
public:
  static constexpr int kMinWorkers = 1;
  static constexpr int kMaxWorkers = 255;

  explicit TTaskPool(int workerCount = 50);
  ~TTaskPool();
  TTaskPool(const TTaskPool&) = delete;
  TTaskPool& operator=(const TTaskPool&) = delete;

  // Clamps to 1..255.
  void SetWorkerCount(int count);
  [[nodiscard]] int WorkerCount() const;

  // Queues the body and returns its handle (state WaitingToRun).
  TTaskHandle Start(std::function<void()> body);

  // Cancels a task that has not begun to run; returns true when it is now Cancelled.
  bool Cancel(const TTaskHandle& task);

  // Waits until every task has ended (completed, cancelled or failed) or the time-out passed;
  // returns true when all have ended.
  bool WaitAll(const std::vector<TTaskHandle>& tasks, std::chrono::milliseconds timeout);

private:
  void WorkerLoop();
  void SpawnWorkersLocked();
  [[nodiscard]] static bool AllEnded(const std::vector<TTaskHandle>& tasks);

  mutable std::mutex FLock; // guards everything below
  std::condition_variable FWorkAvailable;
  std::condition_variable FTaskEnded;
  std::deque<TTaskHandle> FQueue;
  std::vector<std::thread> FThreads;
  int FWanted = 50;
  int FLive = 0; // workers that have not left
  int FIdle = 0; // workers waiting for work
  bool FStopping = false;
};

} // namespace ostrel::scan
