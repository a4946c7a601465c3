#pragma once

#include "gui/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ostrel::gui::test {

// Waits (from the event loop) for the next modal window and hands it to answer, which must close
// it. The wait is bounded: after limitMs the helper gives up and the test watchdog or the
// caller's checks report the failure.
inline void AnswerNextModal(std::function<void(QWidget*)> answer, int limitMs = 5000) {
  auto timer = std::make_shared<QTimer>();
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  timer->setInterval(10);
  QObject::connect(timer.get(), &QTimer::timeout,
                   [timer, clock, answer = std::move(answer), limitMs]() mutable {
                     QWidget* modal = QApplication::activeModalWidget();
                     if (modal != nullptr && modal->isVisible()) {
                       timer->stop();
                       answer(modal);
                       timer.reset();
                       return;
                     }
                     if (clock->elapsed() > limitMs) {
                       timer->stop();
                       timer.reset();
                     }
                   });
  timer->start();
}

// Closes the next modal window, which must be a message box, with OK and keeps its text in shown.
inline void ConfirmNextMessageBox(QString& shown) {
  AnswerNextModal([&shown](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->button(QMessageBox::Ok)->click();
  });
}

} // namespace ostrel::gui::test
