#pragma once

#include "gui/dialogs/MessageBoxes.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace ostrel::gui {

// The modal text window of ShowMessageBox (object name "TdlgMsgBox"): caption, optional icon,
// read-only text ("Memo"), "Save..." ("bSave"), "Copy" ("bCopy"), "OK" ("Button1") and a timer
// that closes it.
class TMsgBoxDialog : public QDialog {
  Q_OBJECT

public:
  explicit TMsgBoxDialog(QWidget* owner);

  void SetText(const QString& text);
  void SetLines(const QStringList& lines);
  void ShowTextControls();
  void ShowIcon(TMsgBoxIcon icon);
  void StartTimeout(int milliseconds);
  [[nodiscard]] bool TimeoutReached() const { return FTR; }

  // The memo's lines, each followed by a line break, as "Copy" and "Save..." write them.
  [[nodiscard]] QString TextWithLineBreaks() const;
  void CopyText() const;
  // Writes the text to path; throws EOstrelError with the reason when the file cannot be written.
  void SaveText(const QString& path) const;

protected:
  void changeEvent(QEvent* event) override;

private:
  void OnSave();

  QPlainTextEdit* FMemo = nullptr;
  QPushButton* FSave = nullptr;
  QPushButton* FCopy = nullptr;
  QLabel* FIcon = nullptr;
  QTimer* FTimer = nullptr;
  bool FTR = false; // set when the timer closed the window
};

} // namespace ostrel::gui
