#pragma once

#include "core/os/RemoteActions.h"
#include "gui/explorer/actions/ActionDialog.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace ostrel::gui {

// "Remote Shutdown" (Tdlg_ost_SD): the host, restart or shut down, forced closing, the logon for
// the action, the time-out of the user's warning (eTM, 0 to 100 s) and its message (eMsg). All
// but the host and the logon are kept between uses.
class TRemoteShutdownDialog : public TActionDialog {
  Q_OBJECT

public:
  TRemoteShutdownDialog(QWidget* parent, TLMForm* mainForm, const QString& host);
  ~TRemoteShutdownDialog() override;

  [[nodiscard]] os::TShutdownRequest Request() const;

private:
  QRadioButton* FRestart = nullptr;
  QRadioButton* FShutdown = nullptr;
  QCheckBox* FForce = nullptr;
  QSpinBox* FTimeout = nullptr;
  QLineEdit* FMessage = nullptr;
};

} // namespace ostrel::gui
