#include "gui/dialogs/MsgBoxDialog.h"

#include "core/Error.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace ostrel::gui {

TMsgBoxDialog::TMsgBoxDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("TdlgMsgBox"));
  setWindowTitle(tr("Message"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  resize(455, 219);

  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout();
  FIcon = new QLabel(this);
  FIcon->setObjectName(QStringLiteral("lIcon"));
  FIcon->setFixedWidth(32);
  FIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  FIcon->hide();
  body->addWidget(FIcon);
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("Memo"));
  FMemo->setReadOnly(true);
  FMemo->setFrameShape(QFrame::NoFrame);
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemo->setBackgroundRole(QPalette::Window);
  FMemo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(window); }"));
  FMemo->hide();
  body->addWidget(FMemo, 1);
  layout->addLayout(body, 1);

  auto* buttons = new QHBoxLayout();
  FSave = new QPushButton(tr("Save..."), this);
  FSave->setObjectName(QStringLiteral("bSave"));
  FSave->setAutoDefault(false);
  FSave->hide();
  FCopy = new QPushButton(tr("Copy"), this);
  FCopy->setObjectName(QStringLiteral("bCopy"));
  FCopy->setAutoDefault(false);
  FCopy->hide();
  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  buttons->addWidget(FSave);
  buttons->addWidget(FCopy);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  FTimer = new QTimer(this);
  FTimer->setObjectName(QStringLiteral("Timer"));
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, [this] {
    FTR = true;
    reject();
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCopy, &QPushButton::clicked, this, &TMsgBoxDialog::CopyText);
  connect(FSave, &QPushButton::clicked, this, &TMsgBoxDialog::OnSave);
}

void TMsgBoxDialog::SetText(const QString& text) {
  FMemo->setPlainText(text);
}

void TMsgBoxDialog::SetLines(const QStringList& lines) {
  FMemo->clear();
  for (const QString& line : lines) {
    FMemo->appendPlainText(line);
  }
}

void TMsgBoxDialog::ShowTextControls() {
  FMemo->show();
  FSave->show();
  FCopy->show();
}

void TMsgBoxDialog::ShowIcon(TMsgBoxIcon icon) {
  QStyle::StandardPixmap pixmap{};
  switch (icon) {
  case TMsgBoxIcon::Question:
    pixmap = QStyle::SP_MessageBoxQuestion;
    break;
  case TMsgBoxIcon::Information:
    pixmap = QStyle::SP_MessageBoxInformation;
    break;
  case TMsgBoxIcon::Warning:
    pixmap = QStyle::SP_MessageBoxWarning;
    break;
  case TMsgBoxIcon::Error:
    pixmap = QStyle::SP_MessageBoxCritical;
    break;
  default:
    FIcon->hide();
    return;
  }
  FIcon->setPixmap(style()->standardIcon(pixmap).pixmap(32, 32));
  FIcon->show();
}

void TMsgBoxDialog::StartTimeout(int milliseconds) {
  FTimer->setInterval(std::max(0, milliseconds));
  FTimer->start();
}

QString TMsgBoxDialog::TextWithLineBreaks() const {
  const QString text = FMemo->toPlainText();
  return text.isEmpty() ? QString() : text + QLatin1Char('\n');
}

void TMsgBoxDialog::CopyText() const {
  QApplication::clipboard()->setText(TextWithLineBreaks());
}

void TMsgBoxDialog::SaveText(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(TextWithLineBreaks().toUtf8()) < 0) {
    throw EOstrelError(tr("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
  }
}

void TMsgBoxDialog::OnSave() {
  QFileDialog dialog(this, tr("Save"));
  dialog.setObjectName(QStringLiteral("sd"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(tr("All files (*)"));
  dialog.selectFile(windowTitle() + QStringLiteral(".txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return;
  }
  // A failure propagates to the application's error handler, which shows it; we stay open.
  SaveText(dialog.selectedFiles().constFirst());
}

void TMsgBoxDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
      QApplication::activeModalWidget() == this) {
    activateWindow();
  }
}

} // namespace ostrel::gui
