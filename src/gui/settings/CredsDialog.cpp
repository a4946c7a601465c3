#include "gui/settings/CredsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::gui {

TCredsDialog::TCredsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tdlg_ost_Creds"));
  setWindowTitle(tr("Credentials"));
  setMinimumWidth(340);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FUser = new QLineEdit(this);
  FUser->setObjectName(QStringLiteral("eUser"));
  FPassword = new QLineEdit(this);
  FPassword->setObjectName(QStringLiteral("ePwd"));
  FPassword->setEchoMode(QLineEdit::Password);
  FComment = new QLineEdit(this);
  FComment->setObjectName(QStringLiteral("eComment"));
  form->addRow(tr("Username:"), FUser);
  form->addRow(tr("Password:"), FPassword);
  form->addRow(tr("Comment:"), FComment);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TCredsDialog::SetTexts(const TCredTexts& texts) {
  FUser->setText(texts.Username);
  FPassword->setText(texts.Password);
  FComment->setText(texts.Comment);
}

TCredTexts TCredsDialog::Texts() const {
  return {FUser->text(), FPassword->text(), FComment->text()};
}

bool TCredsDialog::Execute(QWidget* parent, TCredTexts& texts) {
  TCredsDialog dialog(parent);
  dialog.SetTexts(texts);
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  texts = dialog.Texts();
  return true;
}

} // namespace ostrel::gui
