#pragma once

#include <QDialog>

class QLineEdit;

namespace ostrel::gui {

// The three texts of one credential as the credentials dialog edits them.
struct TCredTexts {
  QString Username;
  QString Password;
  QString Comment;
};

// The credentials dialog (object name "Tdlg_ost_Creds", caption "Credentials"): user name
// ("eUser"), password masked ("ePwd") and comment ("eComment").
class TCredsDialog : public QDialog {
  Q_OBJECT

public:
  explicit TCredsDialog(QWidget* parent = nullptr);

  void SetTexts(const TCredTexts& texts);
  [[nodiscard]] TCredTexts Texts() const;

  // Shows the dialog with texts; on OK writes the edited texts back and returns true.
  static bool Execute(QWidget* parent, TCredTexts& texts);

private:
  QLineEdit* FUser = nullptr;
  QLineEdit* FPassword = nullptr;
  QLineEdit* FComment = nullptr;
};

} // namespace ostrel::gui
