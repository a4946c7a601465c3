#include "gui/settings/PrefsDialog.h"

#include "gui/dialogs/MessageBoxes.h"
#include "gui/settings/CredsDialog.h"

#include "core/probes/PortList.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ostrel::gui {

namespace {

// Columns of the credential list; the password itself is kept as data of the password cell.
constexpr int kUserColumn = 0;
constexpr int kPasswordColumn = 1;
constexpr int kCommentColumn = 2;
constexpr int kPasswordRole = Qt::UserRole;

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint = QString()) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) {
    box->setToolTip(hint);
  }
  return box;
}

QSpinBox* MakeSpinBox(QWidget* parent, const char* name, int minimum, int maximum, int step = 1) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(minimum, maximum);
  spin->setSingleStep(step);
  return spin;
}

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

} // namespace

TPrefsDialog::TPrefsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tdlg_ost_Prefs"));
  setWindowTitle(tr("Preferences"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CreateGeneralPanel());
  layout->addWidget(CreateDetectionPanel());
  layout->addWidget(CreateDeepScanPanel());
  layout->addWidget(CreateVirusTotalPanel());
  FSecretsNotice = new QLabel(this);
  FSecretsNotice->setObjectName(QStringLiteral("lblSecretsNotice"));
  FSecretsNotice->setWordWrap(true);
  FSecretsNotice->setTextFormat(Qt::PlainText); // holds the secret store's own error text
  FSecretsNotice->setVisible(false);
  layout->addWidget(FSecretsNotice);
  FKeyTextRow = new QWidget(this);
  auto* keyLayout = new QFormLayout(FKeyTextRow);
  keyLayout->setContentsMargins(0, 0, 0, 0);
  FKeyText = new QLineEdit(FKeyTextRow);
  FKeyText->setObjectName(QStringLiteral("eKeyText"));
  FKeyText->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  FKeyText->setToolTip(tr("The text with which the credentials and the API key are obfuscated "
                          "in the settings file; empty: the built-in text"));
  keyLayout->addRow(tr("Credentials key text:"), FKeyText);
  FKeyTextRow->setVisible(false);
  layout->addWidget(FKeyTextRow);
  auto* buttons = new QDialogButtonBox(this);
  FOK = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  FOK->setObjectName(QStringLiteral("bOK"));
  FOK->setDefault(true);
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)
      ->setObjectName(QStringLiteral("Button2"));
  // A port list that does not read keeps the dialog open and says which item is wrong.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    try {
      (void)probes::ParsePortList(FPorts->text().toStdString());
    } catch (const probes::EPortListError& error) {
      FPortError->setText(QString::fromStdString(error.what()));
      FPortError->setVisible(true);
      FPorts->setFocus();
      return;
    }
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // A fixed border: the dialog keeps the size its panels need.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  ApplyDeepScanRule();
  UpdateCredButtons();
}

QWidget* TPrefsDialog::CreateGeneralPanel() {
  auto* panel = new QGroupBox(tr("General"), this);
  panel->setObjectName(QStringLiteral("gbGeneral"));
  auto* layout = new QVBoxLayout(panel);
  FUpdate = MakeCheckBox(panel, "cbxUpdate", tr("Check updates on startup"));
  FPersistent = MakeCheckBox(panel, "cbxPersistent", tr("Persistent settings and layout"));
  FLive = MakeCheckBox(panel, "cbxLive", tr("Add only live devices"));
  FLive->setVisible(false);
  layout->addWidget(FUpdate);
  layout->addWidget(FPersistent);
  layout->addWidget(FLive);
  auto* threads = new QFormLayout();
  FThreads = MakeSpinBox(panel, "eTN", 1, 255);
  threads->addRow(tr("Number of threads:"), FThreads);
  layout->addLayout(threads);
  return panel;
}

QWidget* TPrefsDialog::CreateDetectionPanel() {
  auto* panel = new QGroupBox(tr("Detection"), this);
  panel->setObjectName(QStringLiteral("gbDetection"));
  auto* layout = new QFormLayout(panel);
  FICMP = MakeCheckBox(panel, "cbxICMP", tr("ICMP"));
  FTimeout = MakeSpinBox(panel, "eTimeout", 100, 10000, 1000);
  FRetries = MakeSpinBox(panel, "eRetries", 1, 10);
  auto* icmp = new QHBoxLayout();
  icmp->addWidget(FICMP);
  icmp->addWidget(new QLabel(tr("Timeout[ms]:"), panel));
  icmp->addWidget(FTimeout);
  icmp->addWidget(new QLabel(tr("Retries:"), panel));
  icmp->addWidget(FRetries);
  icmp->addStretch();
  layout->addRow(icmp);
  // The node-status probe works on Linux, so the box is always enabled here.
  FNetBIOS = MakeCheckBox(panel, "cbxNB", tr("NetBIOS"));
  layout->addRow(FNetBIOS);
  FARP = MakeCheckBox(panel, "cbxARP", tr("ARP"));
  layout->addRow(FARP);
  FPortScan = MakeCheckBox(panel, "cbxPort", tr("TCP Port scan"));
  FPorts = new QLineEdit(panel);
  FPorts->setObjectName(QStringLiteral("ePort"));
  FPorts->setToolTip(tr("Comma separated port numbers"));
  FPorts->setPlaceholderText(tr("Comma separated port numbers"));
  auto* ports = new QHBoxLayout();
  ports->addWidget(FPortScan);
  ports->addWidget(FPorts, 1);
  layout->addRow(ports);
  FPortError = new QLabel(panel);
  FPortError->setObjectName(QStringLiteral("lPortError"));
  FPortError->setVisible(false);
  layout->addRow(FPortError);
  FIPv6 = MakeCheckBox(panel, "cbxIPv6", tr("Resolve IPv6 address"));
  layout->addRow(FIPv6);
  return panel;
}

QWidget* TPrefsDialog::CreateDeepScanPanel() {
  auto* panel = new QGroupBox(this);
  panel->setObjectName(QStringLiteral("gbDeepScan"));
  auto* layout = new QVBoxLayout(panel);
  FDeep = MakeCheckBox(panel, "cbxDeep", tr("Deep scan"),
                       tr("OS, User, Name, Domain, System time, Description"));
  QFont bold = FDeep->font();
  bold.setBold(true);
  FDeep->setFont(bold);
  connect(FDeep, &QCheckBox::toggled, this, [this] { ApplyDeepScanRule(); });
  layout->addWidget(FDeep);
  FDeepBody = new QWidget(panel);
  FDeepBody->setObjectName(QStringLiteral("pnlDeepScan"));
  auto* body = new QVBoxLayout(FDeepBody);
  body->setContentsMargins(16, 0, 0, 0);
  FRegistry =
      MakeCheckBox(FDeepBody, "cbxREG", tr("Registry "), tr("User, Name, OS, CPU, InstallDate"));
  FWMI = MakeCheckBox(FDeepBody, "cbxWMI", tr("WMI"),
                      tr("Name, Domain, Model, BIOS, CPU, Memory, Install Date, MAC Address"));
  FSNMP = MakeCheckBox(FDeepBody, "cbxSNMP", tr("SNMP"), tr("Description, Name"));
  FAD = MakeCheckBox(FDeepBody, "cbxAD", tr("Active Directory"), tr("Domain, OS, Description"));
  FAD->setVisible(false);
  FPerf = MakeCheckBox(FDeepBody, "cbxPerf", tr("Performance Counters"), tr("System UpTime"));
  FPerf->setVisible(false);
  for (QCheckBox* box : {FRegistry, FWMI, FSNMP, FAD, FPerf}) {
    body->addWidget(box);
  }
  body->addWidget(CreateCredentialsPanel());
  layout->addWidget(FDeepBody);
  return panel;
}

QWidget* TPrefsDialog::CreateCredentialsPanel() {
  auto* panel = new QGroupBox(tr("Credentials"), FDeepBody);
  panel->setObjectName(QStringLiteral("gbCredentials"));
  auto* layout = new QHBoxLayout(panel);
  FCredList = new QTreeWidget(panel);
  FCredList->setObjectName(QStringLiteral("CredList"));
  FCredList->setRootIsDecorated(false);
  FCredList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FCredList->setColumnCount(3);
  FCredList->setHeaderLabels({tr("Username"), tr("Password"), tr("Comment")});
  FCredList->setColumnWidth(kUserColumn, 100);
  FCredList->setColumnWidth(kPasswordColumn, 100);
  FCredList->setColumnWidth(kCommentColumn, 150);
  FCredList->setMinimumWidth(370);
  FCredList->setFixedHeight(120);
  connect(FCredList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCredButtons(); });
  connect(FCredList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditCred(); });
  layout->addWidget(FCredList, 1);
  auto* buttons = new QVBoxLayout();
  FAdd = new QPushButton(tr("Add..."), panel);
  FAdd->setObjectName(QStringLiteral("bAdd"));
  FEdit = new QPushButton(tr("Edit..."), panel);
  FEdit->setObjectName(QStringLiteral("bEdit"));
  FRemove = new QPushButton(tr("Remove"), panel);
  FRemove->setObjectName(QStringLiteral("bDel"));
  for (QPushButton* button : {FAdd, FEdit, FRemove}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  connect(FAdd, &QPushButton::clicked, this, [this] { OnAddCred(); });
  connect(FEdit, &QPushButton::clicked, this, [this] { OnEditCred(); });
  connect(FRemove, &QPushButton::clicked, this, [this] { OnRemoveCreds(); });
  layout->addLayout(buttons);
  return panel;
}

QWidget* TPrefsDialog::CreateVirusTotalPanel() {
  auto* panel = new QGroupBox(tr("VirusTotal"), this);
  panel->setObjectName(QStringLiteral("gbVirusTotal"));
  auto* layout = new QFormLayout(panel);
  FVTKey = new QLineEdit(panel);
  FVTKey->setObjectName(QStringLiteral("eVTKey"));
  // The key is a secret: shown only while it is being edited.
  FVTKey->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  layout->addRow(tr("API key:"), FVTKey);
  return panel;
}

void TPrefsDialog::SetPrefs(const model::TPrefs& prefs) {
  FUpdate->setChecked(prefs.CheckUpdateAtStartup);
  FPersistent->setChecked(prefs.Persistent);
  FLive->setChecked(prefs.OnlyLive);
  FThreads->setValue(prefs.ThreadNumber);
  FICMP->setChecked(prefs.ICMP);
  FTimeout->setValue(static_cast<int>(std::min<std::uint32_t>(prefs.PingTimeout, 10000)));
  FRetries->setValue(prefs.PingRetries);
  FNetBIOS->setChecked(prefs.NetBIOS);
  FARP->setChecked(prefs.ARP);
  FPortScan->setChecked(prefs.PortScan);
  FPorts->setText(FromStd(prefs.Port));
  FIPv6->setChecked(prefs.IPv6);
  FDeep->setChecked(prefs.Extra);
  FRegistry->setChecked(prefs.REGISTRY);
  FWMI->setChecked(prefs.WMI);
  FSNMP->setChecked(prefs.SNMP);
  FAD->setChecked(prefs.AD);
  FPerf->setChecked(prefs.PERF);
  FVTKey->setText(FromStd(prefs.VTAPIKey));
  FCredList->clear();
  for (const model::TCred& cred : prefs.Creds) {
    AddCredRow(cred);
  }
  ApplyDeepScanRule();
  UpdateCredButtons();
}

void TPrefsDialog::WritePrefs(model::TPrefs& prefs) const {
  prefs.CheckUpdateAtStartup = FUpdate->isChecked();
  prefs.Persistent = FPersistent->isChecked();
  prefs.OnlyLive = FLive->isChecked();
  prefs.ThreadNumber = static_cast<std::uint8_t>(FThreads->value());
  prefs.ICMP = FICMP->isChecked();
  prefs.PingTimeout = static_cast<std::uint32_t>(FTimeout->value());
  prefs.PingRetries = static_cast<std::uint8_t>(FRetries->value());
  prefs.NetBIOS = FNetBIOS->isChecked();
  prefs.ARP = FARP->isChecked();
  prefs.PortScan = FPortScan->isChecked();
  prefs.Port = FPorts->text().toStdString();
  prefs.IPv6 = FIPv6->isChecked();
  prefs.Extra = FDeep->isChecked();
  prefs.REGISTRY = FRegistry->isChecked();
  prefs.WMI = FWMI->isChecked();
  prefs.SNMP = FSNMP->isChecked();
  prefs.AD = FAD->isChecked();
  prefs.PERF = FPerf->isChecked();
  prefs.VTAPIKey = FVTKey->text().toStdString();
  model::TCreds creds;
  creds.reserve(static_cast<std::size_t>(FCredList->topLevelItemCount()));
  for (int index = 0; index < FCredList->topLevelItemCount(); ++index) {
    const QTreeWidgetItem* row = FCredList->topLevelItem(index);
    model::TCred cred;
    cred.Username = row->text(kUserColumn).toStdString();
    cred.Password = row->data(kPasswordColumn, kPasswordRole).toString().toStdString();
    cred.Comment = row->text(kCommentColumn).toStdString();
    cred.Enabled = row->checkState(kUserColumn) == Qt::Checked;
    cred.Activated = false;
    creds.push_back(std::move(cred));
  }
  prefs.Creds = std::move(creds);
}

void TPrefsDialog::SetScanning(bool scanning) {
  FOK->setEnabled(!scanning);
}

void TPrefsDialog::SetSecretsNotice(const QString& notice) {
  FSecretsNotice->setText(notice);
  FSecretsNotice->setVisible(!notice.isEmpty());
}

void TPrefsDialog::SetKeyText(const QString& keyText) {
  FKeyText->setText(keyText);
  FKeyTextRow->setVisible(true);
}

QString TPrefsDialog::KeyText() const {
  return FKeyText->text();
}

bool TPrefsDialog::Execute(QWidget* parent, model::TPrefs& prefs, bool scanning,
                           const QString& secretsNotice, QString* keyText) {
  TPrefsDialog dialog(parent);
  dialog.SetPrefs(prefs);
  dialog.SetScanning(scanning);
  dialog.SetSecretsNotice(secretsNotice);
  if (keyText != nullptr) {
    dialog.SetKeyText(*keyText);
  }
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  dialog.WritePrefs(prefs);
  if (keyText != nullptr) {
    *keyText = dialog.KeyText();
  }
  return true;
}

void TPrefsDialog::ApplyDeepScanRule() {
  // Disabling the container keeps each control's own state (Edit and Remove follow the
  // selection) and every value.
  FDeepBody->setEnabled(FDeep->isChecked());
}

void TPrefsDialog::UpdateCredButtons() {
  const bool selected = !FCredList->selectedItems().isEmpty();
  FEdit->setEnabled(selected);
  FRemove->setEnabled(selected);
}

void TPrefsDialog::SetCredRowTexts(QTreeWidgetItem* row, const QString& user,
                                   const QString& password, const QString& comment) {
  row->setText(kUserColumn, user);
  row->setText(kPasswordColumn,
               password.isEmpty() ? QString() : QString::fromLatin1(kMaskedPassword));
  row->setData(kPasswordColumn, kPasswordRole, password);
  row->setText(kCommentColumn, comment);
}

void TPrefsDialog::AddCredRow(const model::TCred& cred) {
  auto* row = new QTreeWidgetItem(FCredList);
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  row->setCheckState(kUserColumn, cred.Enabled ? Qt::Checked : Qt::Unchecked);
  SetCredRowTexts(row, FromStd(cred.Username), FromStd(cred.Password), FromStd(cred.Comment));
}

void TPrefsDialog::OnAddCred() {
  TCredTexts texts;
  if (TCredsDialog::Execute(this, texts)) {
    model::TCred cred;
    cred.Username = texts.Username.toStdString();
    cred.Password = texts.Password.toStdString();
    cred.Comment = texts.Comment.toStdString();
    AddCredRow(cred);
  }
}

void TPrefsDialog::OnEditCred() {
  QTreeWidgetItem* row = FCredList->currentItem();
  if (row == nullptr || !row->isSelected()) {
    const QList<QTreeWidgetItem*> selected = FCredList->selectedItems();
    if (selected.isEmpty()) {
      return;
    }
    row = selected.front();
  }
  TCredTexts texts{row->text(kUserColumn), row->data(kPasswordColumn, kPasswordRole).toString(),
                   row->text(kCommentColumn)};
  if (TCredsDialog::Execute(this, texts)) {
    SetCredRowTexts(row, texts.Username, texts.Password, texts.Comment);
  }
}

void TPrefsDialog::OnRemoveCreds() {
  const QList<QTreeWidgetItem*> selected = FCredList->selectedItems();
  if (selected.isEmpty() || !ConfirmBox(tr("Remove selected item?"))) {
    return;
  }
  qDeleteAll(selected);
  UpdateCredButtons();
}

} // namespace ostrel::gui
