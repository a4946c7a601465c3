#include "gui/explorer/actions/RemoteExecuteDialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ostrel::gui {

TRemoteExecuteDialog::TRemoteExecuteDialog(QWidget* parent, TLMForm* mainForm, const QString& host)
    : TActionDialog(parent, mainForm, tr("Remote Execute"),
                    tr("Enter target hostname and  command line relative to target machine."),
                    host) {
  setObjectName(QStringLiteral("Tdlg_ost_RE"));
  AddAuthentication();
  auto* form = new QFormLayout;
  FCommand = new QLineEdit(this);
  FCommand->setObjectName(QStringLiteral("eCmd"));
  form->addRow(tr("Command line:"), FCommand);
  Body().addLayout(form);
  resize(420, 300);
  LayoutManager().Add(FCommand, {"Text"}, 0);
  SetLayoutControl(true);
}

TRemoteExecuteDialog::~TRemoteExecuteDialog() {
  ReleaseLayout();
}

QString TRemoteExecuteDialog::CommandLine() const {
  return FCommand->text();
}

} // namespace ostrel::gui
