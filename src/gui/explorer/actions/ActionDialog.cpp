#include "gui/explorer/actions/ActionDialog.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::gui {

TActionDialog::TActionDialog(QWidget* parent, TLMForm* mainForm, const QString& caption,
                             const QString& explanation, const QString& host)
    : TLMForm(parent, mainForm, Qt::Dialog) {
  setWindowTitle(caption);
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  auto* header = new QLabel(caption, this);
  QFont headerFont = header->font();
  headerFont.setBold(true);
  headerFont.setPointSizeF(headerFont.pointSizeF() * 1.3);
  header->setFont(headerFont);
  auto* text = new QLabel(explanation, this);
  text->setWordWrap(true);
  layout->addWidget(header);
  layout->addWidget(text);

  FBody = new QVBoxLayout;
  auto* hostRow = new QFormLayout;
  FHost = new QLineEdit(host, this);
  FHost->setObjectName(QStringLiteral("eHost"));
  FHost->setReadOnly(true);
  hostRow->addRow(tr("Hostname:"), FHost);
  FBody->addLayout(hostRow);
  layout->addLayout(FBody);
  layout->addStretch(1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bCancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Finish(true); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { Finish(false); });
}

void TActionDialog::AddAuthentication() {
  auto* group = new QGroupBox(tr("Authentication"), this);
  auto* form = new QFormLayout(group);
  FUser = new QLineEdit(group);
  FUser->setObjectName(QStringLiteral("eUser"));
  FPassword = new QLineEdit(group);
  FPassword->setObjectName(QStringLiteral("ePwd"));
  FPassword->setEchoMode(QLineEdit::Password);
  form->addRow(tr("Username:"), FUser);
  form->addRow(tr("Password:"), FPassword);
  FBody->addWidget(group);
  FUser->setFocus(); // the host cannot be edited: typing starts with the user
}

QString TActionDialog::Host() const {
  return FHost->text().trimmed();
}

QString TActionDialog::User() const {
  return FUser != nullptr ? FUser->text().trimmed() : QString();
}

QString TActionDialog::Password() const {
  return FPassword != nullptr ? FPassword->text() : QString();
}

bool TActionDialog::Exec() {
  FAccepted = false;
  QEventLoop loop;
  FLoop = &loop;
  show();
  raise();
  activateWindow();
  loop.exec();
  FLoop = nullptr;
  return FAccepted;
}

void TActionDialog::Finish(bool accepted) {
  FAccepted = accepted;
  close();
}

void TActionDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Escape:
    Finish(false);
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    Finish(true); // OK is the default button
    return;
  default:
    TLMForm::keyPressEvent(event);
  }
}

void TActionDialog::closeEvent(QCloseEvent* event) {
  TLMForm::closeEvent(event);
  if (event->isAccepted() && FLoop != nullptr)
    FLoop->quit();
}

} // namespace ostrel::gui
