#pragma once

#include "gui/explorer/actions/ActionDialog.h"

class QLineEdit;

namespace ostrel::gui {

// "Remote Execute" (Tdlg_ost_RE): the host, the logon for the action and the command line
// (eCmd, kept between uses).
class TRemoteExecuteDialog : public TActionDialog {
  Q_OBJECT

public:
  TRemoteExecuteDialog(QWidget* parent, TLMForm* mainForm, const QString& host);
  ~TRemoteExecuteDialog() override;

  [[nodiscard]] QString CommandLine() const;

private:
  QLineEdit* FCommand = nullptr;
};

} // namespace ostrel::gui
