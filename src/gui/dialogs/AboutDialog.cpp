#include "gui/dialogs/AboutDialog.h"

#include "core/Version.h"
#include "gui/widgets/Theme.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ostrel::gui {

TAboutDialog::TAboutDialog(TTheme& theme, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgAbout"));
  setWindowTitle(tr("About %1").arg(QString::fromUtf8(kAppName)));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 12);
  auto* top = new QHBoxLayout();
  auto* icon = new QLabel(this);
  icon->setPixmap(theme.Icon(QStringLiteral("app")).pixmap(64, 64));
  icon->setAlignment(Qt::AlignTop);
  top->addWidget(icon);
  top->addSpacing(12);
  auto* text = new QLabel(this);
  text->setObjectName(QStringLiteral("lAbout"));
  text->setTextFormat(Qt::RichText);
  text->setText(tr("<p style='font-size:16pt; font-weight:600; margin:0'>%1</p>"
                   "<p style='margin-top:4px'>Version %2</p>"
                   "<p>LAN discovery and inventory for network administrators.</p>"
                   "<p>Licence: %3</p>")
                    .arg(QString::fromUtf8(kAppName), QString::fromUtf8(kAppVersion),
                         QString::fromUtf8(kAppLicense)));
  text->setWordWrap(true);
  top->addWidget(text, 1);
  layout->addLayout(top);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  setMinimumWidth(400);
}

} // namespace ostrel::gui
