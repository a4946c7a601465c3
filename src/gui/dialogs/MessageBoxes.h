#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ostrel::gui {

// Icon kinds of ShowMessageBox, numbered as the callers pass them.
enum class TMsgBoxIcon { None = 0, Question = 1, Information = 2, Warning = 3, Error = 4 };

// The four standard boxes. An empty caption selects the default one ("Confirmation",
// "Warning", "Error", "Information"); restore first brings a minimised application back.
// The owner is the active window, else the main window, else none. GUI thread only.
bool ConfirmBox(const QString& text, const QString& caption = QString(), bool restore = false);
void WarningBox(const QString& text, const QString& caption = QString(), bool restore = false);
void ErrorBox(const QString& text, const QString& caption = QString(), bool restore = false);
void InfoBox(const QString& text, const QString& caption = QString(), bool restore = false);

// The modal text window with "Save...", "Copy" and an optional time-out (-1: none) in ms.
// Shows lines when given, else text. Returns true when the user closed it, false when the
// time-out did.
bool ShowMessageBox(QWidget* owner, const QString& caption, const QString& text, int height,
                    int timeout, TMsgBoxIcon icon, const QStringList* lines = nullptr);

} // namespace ostrel::gui
