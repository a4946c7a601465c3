#pragma once

// moc of Qt 6.4 cannot parse the C++20 library headers these pull in; it needs none of them.
#ifndef Q_MOC_RUN
#include "core/model/Prefs.h"
#endif

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ostrel::gui {

// The preferences dialog (object name "Tdlg_ost_Prefs", caption "Preferences"): the scan settings
// in the panels "General", "Detection", the deep-scan panel with its "Credentials" list, and
// "VirusTotal". The controls carry the object names the rest of the program and the tests use
// ("cbxICMP", "eTN", "CredList", ...). Escape closes the dialog as Cancel.
class TPrefsDialog : public QDialog {
  Q_OBJECT

public:
  // Text of a credential row's password cell when the password is not empty.
  static constexpr const char* kMaskedPassword = "*****";

  explicit TPrefsDialog(QWidget* parent = nullptr);

  // Fills every control and the credential list from prefs, then applies the deep-scan rule.
  void SetPrefs(const model::TPrefs& prefs);
  // Writes every control back into prefs; the credentials are rebuilt from the rows in order,
  // none of them activated. Fields the dialog does not show stay as they are.
  void WritePrefs(model::TPrefs& prefs) const;

  // While a scan runs, OK stays disabled: the settings cannot change under a running scan.
  void SetScanning(bool scanning);
  // The line about where the credentials and the API key are kept; hidden when notice is empty.
  void SetSecretsNotice(const QString& notice);
  // Shows the "Credentials key text" row (where the protected values are only obfuscated).
  void SetKeyText(const QString& keyText);
  [[nodiscard]] QString KeyText() const;

  // Opens the dialog on prefs; on OK writes the dialog's values into prefs (and the key text,
  // when one is given, which also shows its row) and returns true.
  static bool Execute(QWidget* parent, model::TPrefs& prefs, bool scanning,
                      const QString& secretsNotice = QString(), QString* keyText = nullptr);

private:
  QWidget* CreateGeneralPanel();
  QWidget* CreateDetectionPanel();
  QWidget* CreateDeepScanPanel();
  QWidget* CreateCredentialsPanel();
  QWidget* CreateVirusTotalPanel();

  void ApplyDeepScanRule();
  void UpdateCredButtons();
  void AddCredRow(const model::TCred& cred);
  static void SetCredRowTexts(QTreeWidgetItem* row, const QString& user, const QString& password,
                              const QString& comment);
  void OnAddCred();
  void OnEditCred();
  void OnRemoveCreds();

  QCheckBox* FUpdate = nullptr;
  QCheckBox* FPersistent = nullptr;
  QCheckBox* FLive = nullptr;
  QSpinBox* FThreads = nullptr;
  QCheckBox* FICMP = nullptr;
  QSpinBox* FTimeout = nullptr;
  QSpinBox* FRetries = nullptr;
  QCheckBox* FNetBIOS = nullptr;
  QCheckBox* FARP = nullptr;
  QCheckBox* FPortScan = nullptr;
  QLineEdit* FPorts = nullptr;
  QLabel* FPortError = nullptr; // why the port list does not read; hidden while it does
  QCheckBox* FIPv6 = nullptr;
  QCheckBox* FDeep = nullptr;
  QWidget* FDeepBody = nullptr; // everything of the scan panel below "Deep scan"
  QCheckBox* FRegistry = nullptr;
  QCheckBox* FWMI = nullptr;
  QCheckBox* FSNMP = nullptr;
  QCheckBox* FAD = nullptr;
  QCheckBox* FPerf = nullptr;
  QTreeWidget* FCredList = nullptr;
  QPushButton* FAdd = nullptr;
  QPushButton* FEdit = nullptr;
  QPushButton* FRemove = nullptr;
  QLineEdit* FVTKey = nullptr;
  QLabel* FSecretsNotice = nullptr;
  QWidget* FKeyTextRow = nullptr;
  QLineEdit* FKeyText = nullptr;
  QPushButton* FOK = nullptr;
};

} // namespace ostrel::gui
