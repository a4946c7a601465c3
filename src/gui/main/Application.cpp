#include "gui/main/Application.h"

#include "gui/dialogs/MessageBoxes.h"

#include <exception>

static void InitIconResources() {
  Q_INIT_RESOURCE(Icons);
}

namespace ostrel::gui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Ostrel"));
  setOrganizationName(QStringLiteral("Varlo"));
  setApplicationDisplayName(QStringLiteral("Ostrel"));
  // Matches the desktop entry, so docks group the window with its launcher.
  setDesktopFileName(QStringLiteral("net.varlo.Ostrel"));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowError(QString::fromStdString(error.what()));
  } catch (...) {
    ShowError(tr("Unknown error"));
  }
  return false;
}

void TApplication::ShowError(const QString& message) {
  ErrorBox(message);
}

void InitGuiResources() {
  InitIconResources();
}

} // namespace ostrel::gui
