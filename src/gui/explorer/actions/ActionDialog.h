#pragma once

#include "gui/forms/LMForm.h"

#include <QString>

class QEventLoop;
class QLineEdit;
class QVBoxLayout;

namespace ostrel::gui {

// The frame of the explorer's action dialogs: a modal layout-aware window with a bold header
// and its explanation, the read-only host box (eHost), the fields of the dialog, an
// "Authentication" group (eUser, ePwd masked with "*") and OK (default) / Cancel. The layout
// manager restores the window and the fields a dialog keeps before it is shown and saves them
// when it closes.
class TActionDialog : public TLMForm {
  Q_OBJECT

public:
  // Shows the dialog modally; true when it was closed with OK.
  bool Exec();

  [[nodiscard]] QString Host() const;
  [[nodiscard]] QString User() const;
  [[nodiscard]] QString Password() const;

protected:
  TActionDialog(QWidget* parent, TLMForm* mainForm, const QString& caption,
                const QString& explanation, const QString& host);
  // The layout the dialog adds its own fields to, between the host box and the buttons.
  [[nodiscard]] QVBoxLayout& Body() const { return *FBody; }
  [[nodiscard]] QLineEdit& HostBox() const { return *FHost; }
  // Adds the "Authentication" group at the current end of the body.
  void AddAuthentication();

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Finish(bool accepted);

  QVBoxLayout* FBody = nullptr;
  QLineEdit* FHost = nullptr;
  QLineEdit* FUser = nullptr;
  QLineEdit* FPassword = nullptr;
  QEventLoop* FLoop = nullptr; // the loop of a running Exec
  bool FAccepted = false;
};

} // namespace ostrel::gui
