#include "gui/discovery/ADDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace ostrel::gui {

TADDialog::TADDialog(const TValues& values, TDomainLister listDomains, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("Tdlg_ost_AD"));
  setWindowTitle(tr("Active Directory Scan"));
  auto* form = new QFormLayout(this);
  FDomain = new QComboBox(this);
  FDomain->setObjectName(QStringLiteral("cbDomain"));
  FDomain->setEditable(true);
  FDomain->setEditText(values.Domain);
  FUser = new QLineEdit(values.User, this);
  FUser->setObjectName(QStringLiteral("eUser"));
  FPassword = new QLineEdit(values.Password, this);
  FPassword->setObjectName(QStringLiteral("ePwd"));
  FPassword->setEchoMode(QLineEdit::Password);
  FCaFile = new QLineEdit(values.CaFile, this);
  FCaFile->setObjectName(QStringLiteral("eCAFile"));
  FCaFile->setPlaceholderText(tr("only the system's certificate authorities"));
  form->addRow(tr("Domain:"), FDomain);
  form->addRow(tr("User:"), FUser);
  form->addRow(tr("Password:"), FPassword);
  form->addRow(tr("Trust CA file:"), FCaFile);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* list = buttons->addButton(tr("List"), QDialogButtonBox::ActionRole);
  list->setObjectName(QStringLiteral("bScan"));
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list, &QPushButton::clicked, this, [this, listDomains] {
    if (!listDomains)
      return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList domains = listDomains();
    QApplication::restoreOverrideCursor();
    FDomain->addItems(domains); // items already listed stay
    if (FDomain->count() > 0)
      FDomain->setCurrentIndex(0);
  });
}

TADDialog::TValues TADDialog::Values() const {
  return {FDomain->currentText().trimmed(), FUser->text().trimmed(), FPassword->text(),
          FCaFile->text().trimmed()};
}

bool TADDialog::Execute(QWidget* parent, TValues& values, const TDomainLister& listDomains) {
  TADDialog dialog(values, listDomains, parent);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  values = dialog.Values();
  return true;
}

} // namespace ostrel::gui
