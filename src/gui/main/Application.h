#pragma once

#include <QApplication>

namespace ostrel::gui {

// The application object. An exception that escapes a command (an event handler or slot) ends
// that command and is shown with its message in an error box, as the program's default error
// dialog; the program goes on.
class TApplication : public QApplication {
  Q_OBJECT

public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Shows the message of an error that escaped a command; used by notify and by code that
  // catches at a command's boundary itself.
  static void ShowError(const QString& message);
};

// Registers the compiled-in icon set; call once after the application object exists.
void InitGuiResources();

} // namespace ostrel::gui
