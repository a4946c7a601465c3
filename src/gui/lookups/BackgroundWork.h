#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace ostrel::gui {

// Runs blocking work (a network request) on a worker thread while the GUI keeps repainting,
// with the busy cursor shown; returns when the work is done and rethrows what it raised. The
// caller's window stays modal-free meanwhile, so it must not be closed from under the caller:
// commands that use this run from modal contexts or keep their objects alive.
inline void RunWhileWaiting(const std::function<void()>& work) {
  struct TState {
    std::atomic<bool> Done{false};
    std::exception_ptr Error;
  };
  auto state = std::make_shared<TState>();
  QApplication::setOverrideCursor(Qt::BusyCursor);
  std::thread worker([state, work] {
    try {
      work();
    } catch (...) {
      state->Error = std::current_exception();
    }
    state->Done = true;
  });
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (state->Done)
      loop.quit();
  });
  poll.start();
  if (!state->Done)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  QApplication::restoreOverrideCursor();
  if (state->Error)
    std::rethrow_exception(state->Error);
}

} // namespace ostrel::gui
