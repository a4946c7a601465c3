#include "gui/dialogs/MessageBoxes.h"

#include "gui/dialogs/MsgBoxDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace ostrel::gui {

namespace {

QWidget* BoxOwner() {
  if (QWidget* active = QApplication::activeModalWidget()) {
    return active;
  }
  if (QWidget* active = QApplication::activeWindow()) {
    return active;
  }
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String("Twnd_ost_Main")) {
      return widget;
    }
  }
  return nullptr;
}

void RestoreApplication() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isMinimized()) {
      widget->showNormal();
    }
  }
}

QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& text,
                                    const QString& caption, const QString& defaultCaption,
                                    QMessageBox::StandardButtons buttons, bool restore) {
  if (restore) {
    RestoreApplication();
  }
  QMessageBox box(icon, caption.isEmpty() ? defaultCaption : caption, text, buttons, BoxOwner());
  // Messages quote file names and texts from the network: never rendered as rich text.
  box.setTextFormat(Qt::PlainText);
  box.setObjectName(QStringLiteral("MessageBox"));
  if ((buttons & QMessageBox::No) != 0) {
    box.setDefaultButton(QMessageBox::Yes);
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

bool ConfirmBox(const QString& text, const QString& caption, bool restore) {
  return ShowBox(QMessageBox::Question, text, caption, QObject::tr("Confirmation"),
                 QMessageBox::Yes | QMessageBox::No, restore) == QMessageBox::Yes;
}

void WarningBox(const QString& text, const QString& caption, bool restore) {
  ShowBox(QMessageBox::Warning, text, caption, QObject::tr("Warning"), QMessageBox::Ok, restore);
}

void ErrorBox(const QString& text, const QString& caption, bool restore) {
  ShowBox(QMessageBox::Critical, text, caption, QObject::tr("Error"), QMessageBox::Ok, restore);
}

void InfoBox(const QString& text, const QString& caption, bool restore) {
  ShowBox(QMessageBox::Information, text, caption, QObject::tr("Information"), QMessageBox::Ok,
          restore);
}

bool ShowMessageBox(QWidget* owner, const QString& caption, const QString& text, int height,
                    int timeout, TMsgBoxIcon icon, const QStringList* lines) {
  TMsgBoxDialog dialog(owner);
  if (height > 0) {
    dialog.resize(dialog.width(), height);
  }
  dialog.setWindowTitle(caption);
  if (lines != nullptr) {
    dialog.SetLines(*lines);
  } else {
    dialog.SetText(text);
  }
  dialog.ShowTextControls();
  if (timeout != -1) {
    dialog.StartTimeout(timeout);
  }
  dialog.ShowIcon(icon);
  dialog.exec();
  return !dialog.TimeoutReached();
}

} // namespace ostrel::gui
