#pragma once

#include <chrono>
#include <functional>

namespace ostrel::scan {

// Hand-off from worker threads to the thread that owns the user interface. Workers never touch
// the interface themselves: they pass a procedure to RunAndWait and block until it has run.
// The GUI implements this over its event loop; the CLI and the tests use TMainThreadQueue.
class IMainThread {
public:
  virtual ~IMainThread() = default;

  // Runs the procedure on the main thread and returns when it has run; an exception it throws
  // is rethrown to the caller. Called on the main thread itself, it runs the procedure at once.
  virtual void RunAndWait(const std::function<void()>& procedure) = 0;

  // Main thread only: runs the procedures queued so far. When none is queued, waits up to
  // maxWait for one to arrive (or for Wake) and runs it.
  virtual void ProcessPending(std::chrono::milliseconds maxWait) = 0;

  // Any thread: ends a ProcessPending wait early.
  virtual void Wake() = 0;
};

} // namespace ostrel::scan
