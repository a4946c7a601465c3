#include "gui/main/QtMainThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <exception>

namespace ostrel::gui {

TQtMainThread::TQtMainThread(QObject* parent)
    : QObject(parent), FMainId(std::this_thread::get_id()) {}

TQtMainThread::~TQtMainThread() {
  Shutdown();
}

void TQtMainThread::Shutdown() {
  FClosed.store(true);
}

void TQtMainThread::RunAndWait(const std::function<void()>& procedure) {
  if (std::this_thread::get_id() == FMainId) {
    procedure();
    return;
  }
  if (FClosed.load()) {
    return;
  }
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      this,
      [this, &procedure, &error] {
        if (!FClosed.load()) {
          try {
            procedure();
          } catch (...) {
            error = std::current_exception();
          }
        }
        // A hand-off ends the current ProcessPending wait, as the engine expects.
        if (FLoop != nullptr) {
          FLoop->quit();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) {
    std::rethrow_exception(error);
  }
}

void TQtMainThread::ProcessPending(std::chrono::milliseconds maxWait) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (maxWait.count() <= 0) {
    return;
  }
  QEventLoop loop;
  QEventLoop* outer = FLoop;
  FLoop = &loop;
  QTimer::singleShot(static_cast<int>(maxWait.count()), &loop, &QEventLoop::quit);
  loop.exec();
  FLoop = outer;
}

void TQtMainThread::Wake() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (FLoop != nullptr) {
          FLoop->quit();
        }
      },
      Qt::QueuedConnection);
}

} // namespace ostrel::gui
