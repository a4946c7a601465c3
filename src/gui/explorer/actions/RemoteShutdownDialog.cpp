#include "gui/explorer/actions/RemoteShutdownDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ostrel::gui {

TRemoteShutdownDialog::TRemoteShutdownDialog(QWidget* parent, TLMForm* mainForm,
                                             const QString& host)
    : TActionDialog(parent, mainForm, tr("Remote Shutdown"),
                    tr("Enter target hostname, choose shutdown mode and/or enter message that "
                       "will be displayed to user on remote machine in shutdown dialog and "
                       "choose timeout for this dialog."),
                    host) {
  setObjectName(QStringLiteral("Tdlg_ost_SD"));
  QFont bold = HostBox().font();
  bold.setBold(true);
  HostBox().setFont(bold);

  auto* action = new QGroupBox(tr("Action"), this);
  auto* actionLayout = new QVBoxLayout(action);
  FRestart = new QRadioButton(tr("Restart"), action);
  FRestart->setObjectName(QStringLiteral("rbRestart"));
  FShutdown = new QRadioButton(tr("Shutdown"), action);
  FShutdown->setObjectName(QStringLiteral("rbShutdown"));
  FShutdown->setChecked(true);
  FForce = new QCheckBox(tr("Applications with unsaved changes are to be forcibly closed"), action);
  FForce->setObjectName(QStringLiteral("cbxForce"));
  actionLayout->addWidget(FRestart);
  actionLayout->addWidget(FShutdown);
  actionLayout->addWidget(FForce);
  Body().addWidget(action);
  AddAuthentication();

  auto* form = new QFormLayout;
  FTimeout = new QSpinBox(this);
  FTimeout->setObjectName(QStringLiteral("eTM"));
  FTimeout->setRange(0, 100);
  FTimeout->setValue(20);
  FMessage = new QLineEdit(this);
  FMessage->setObjectName(QStringLiteral("eMsg"));
  form->addRow(tr("Timeout [sec]:"), FTimeout);
  form->addRow(tr("Message:"), FMessage);
  Body().addLayout(form);
  resize(460, 420);

  LayoutManager().Add(FRestart, {"Checked"}, 0);
  LayoutManager().Add(FForce, {"Checked"}, 0);
  LayoutManager().Add(FTimeout, {"Value"}, 0);
  LayoutManager().Add(FMessage, {"Text"}, 0);
  SetLayoutControl(true);
  // A restored "Restart" must uncheck "Shutdown": the two are one choice.
  connect(FRestart, &QRadioButton::toggled, this,
          [this](bool restart) { FShutdown->setChecked(!restart); });
}

TRemoteShutdownDialog::~TRemoteShutdownDialog() {
  ReleaseLayout();
}

os::TShutdownRequest TRemoteShutdownDialog::Request() const {
  os::TShutdownRequest request;
  request.Message = FMessage->text().toStdString();
  request.TimeoutSeconds = static_cast<std::uint32_t>(FTimeout->value());
  request.Force = FForce->isChecked();
  request.Restart = FRestart->isChecked();
  return request;
}

} // namespace ostrel::gui
