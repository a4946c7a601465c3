#include "gui/dialogs/EditDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::gui {

namespace {

// Keeps an edit box in upper case while the user types, without moving the cursor.
void ForceUpperCase(QLineEdit* edit) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
    const QString upper = text.toUpper();
    if (upper != text) {
      const int cursor = edit->cursorPosition();
      edit->setText(upper);
      edit->setCursorPosition(cursor);
    }
  });
}

} // namespace

TEditDialog::TEditDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tdlg_ost_Edit"));
  setWindowTitle(tr("Device"));
  setMinimumWidth(380);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FIP = new QLineEdit(this);
  FIP->setObjectName(QStringLiteral("eIP"));
  FName = new QLineEdit(this);
  FName->setObjectName(QStringLiteral("eName"));
  FDesc = new QLineEdit(this);
  FDesc->setObjectName(QStringLiteral("eDesc"));
  ForceUpperCase(FIP);
  ForceUpperCase(FName);
  form->addRow(tr("IPv4 Address:"), FIP);
  form->addRow(tr("Name:"), FName);
  form->addRow(tr("Description:"), FDesc);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TEditDialog::SetTexts(const TDeviceTexts& texts) {
  FIP->setText(texts.IPv4Address);
  FName->setText(texts.Name);
  FDesc->setText(texts.Desc);
}

TDeviceTexts TEditDialog::Texts() const {
  return {FIP->text(), FName->text(), FDesc->text()};
}

std::optional<TDeviceTexts> TEditDialog::Execute(QWidget* parent, const TDeviceTexts& texts) {
  TEditDialog dialog(parent);
  dialog.SetTexts(texts);
  if (dialog.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  return dialog.Texts();
}

} // namespace ostrel::gui
