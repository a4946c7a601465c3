#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;

namespace ostrel::gui {

// The "Active Directory Scan" dialog (object name "Tdlg_ost_AD"): the domain (cbDomain), the
// user (eUser), the password (ePwd, masked), the CA certificate file to trust besides the
// system's (eCAFile), "List" (bScan: adds the machine's own domains) and OK/Cancel.
class TADDialog : public QDialog {
  Q_OBJECT

public:
  struct TValues {
    QString Domain;
    QString User;
    QString Password;
    QString CaFile;
  };
  using TDomainLister = std::function<QStringList()>;

  TADDialog(const TValues& values, TDomainLister listDomains, QWidget* parent = nullptr);

  [[nodiscard]] TValues Values() const;

  // Shows the dialog modally pre-filled with values; on OK writes them back and returns true.
  static bool Execute(QWidget* parent, TValues& values, const TDomainLister& listDomains);

private:
  QComboBox* FDomain = nullptr;
  QLineEdit* FUser = nullptr;
  QLineEdit* FPassword = nullptr;
  QLineEdit* FCaFile = nullptr;
};

} // namespace ostrel::gui
