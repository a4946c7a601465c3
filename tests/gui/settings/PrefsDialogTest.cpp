#include "gui/settings/PrefsDialog.h"
#include "gui/settings/CredsDialog.h"
#include "gui/support/ModalHelper.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

using test::AnswerNextModal;

// Settings that differ from the defaults in every field the dialog shows.
model::TPrefs EditedPrefs() {
  model::TPrefs prefs;
  prefs.ICMP = false;
  prefs.NetBIOS = true;
  prefs.ARP = true;
  prefs.IPv6 = true;
  prefs.PortScan = true;
  prefs.PingTimeout = 2500;
  prefs.PingRetries = 4;
  prefs.Port = "22,80,443";
  prefs.ThreadNumber = 200;
  prefs.Extra = false;
  prefs.SNMP = true;
  prefs.WMI = true;
  prefs.PERF = true;
  prefs.REGISTRY = true;
  prefs.AD = true;
  prefs.CheckUpdateAtStartup = true;
  prefs.OnlyLive = true;
  prefs.Persistent = true;
  prefs.VTAPIKey = "vt-key-0123";
  prefs.Creds = {{true, "admin", "s3cret", "lab", false}, {false, "guest", "", "", false}};
  return prefs;
}

template <typename T> T* Child(QWidget& parent, const char* name) {
  auto* child = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

QTreeWidget* CredList(QWidget& dialog) {
  return Child<QTreeWidget>(dialog, "CredList");
}

// A port list with a bad item keeps the dialog open with the item named; fixed, it is taken.
TEST(PrefsDialogTest, OkRefusesAPortListThatDoesNotRead) {
  TPrefsDialog dialog(nullptr);
  model::TPrefs prefs;
  prefs.Port = "22,8o";
  dialog.SetPrefs(prefs);
  dialog.show();
  auto* error = Child<QLabel>(dialog, "lPortError");
  EXPECT_FALSE(error->isVisibleTo(&dialog));
  Child<QPushButton>(dialog, "bOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(error->isVisibleTo(&dialog));
  EXPECT_NE(error->text().indexOf("'8o'"), -1) << error->text().toStdString();
  auto* port = Child<QLineEdit>(dialog, "ePort");
  port->setText("22,8000-8100");
  Child<QPushButton>(dialog, "bOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  model::TPrefs written;
  dialog.WritePrefs(written);
  EXPECT_EQ(written.Port, "22,8000-8100");
}

TEST(PrefsDialogTest, OkWritesEveryControlBackAndCancelLeavesTheSettings) {
  const model::TPrefs edited = EditedPrefs();
  model::TPrefs prefs = edited;
  prefs.Creds[0].Activated = true; // run-time state: never taken over from the dialog
  prefs.ADDomain = "corp";         // not shown: kept
  AnswerNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), "Tdlg_ost_Prefs");
    EXPECT_EQ(modal->windowTitle(), "Preferences");
    modal->findChild<QPushButton*>("bOK")->click();
  });
  ASSERT_TRUE(TPrefsDialog::Execute(nullptr, prefs, false));
  model::TPrefs expected = edited;
  expected.ADDomain = "corp";
  EXPECT_EQ(prefs, expected);

  // Every control changed by hand reaches the settings.
  model::TPrefs defaults;
  AnswerNextModal([](QWidget* modal) {
    for (const char* name : {"cbxUpdate", "cbxPersistent", "cbxICMP", "cbxNB", "cbxARP", "cbxPort",
                             "cbxIPv6", "cbxREG", "cbxWMI", "cbxSNMP"}) {
      modal->findChild<QCheckBox*>(name)->click();
    }
    modal->findChild<QCheckBox*>("cbxDeep")->click();
    modal->findChild<QSpinBox*>("eTN")->setValue(7);
    modal->findChild<QSpinBox*>("eTimeout")->setValue(300);
    modal->findChild<QSpinBox*>("eRetries")->setValue(10);
    auto* port = modal->findChild<QLineEdit*>("ePort");
    port->clear();
    QTest::keyClicks(port, "8080");
    QTest::keyClicks(modal->findChild<QLineEdit*>("eVTKey"), "abc");
    modal->findChild<QPushButton*>("bOK")->click();
  });
  ASSERT_TRUE(TPrefsDialog::Execute(nullptr, defaults, false));
  EXPECT_TRUE(defaults.CheckUpdateAtStartup);
  EXPECT_TRUE(defaults.Persistent);
  EXPECT_FALSE(defaults.ICMP);
  EXPECT_TRUE(defaults.NetBIOS);
  EXPECT_TRUE(defaults.ARP);
  EXPECT_TRUE(defaults.PortScan);
  EXPECT_TRUE(defaults.IPv6);
  EXPECT_TRUE(defaults.REGISTRY);
  EXPECT_TRUE(defaults.WMI);
  EXPECT_TRUE(defaults.SNMP);
  EXPECT_FALSE(defaults.Extra);
  EXPECT_EQ(defaults.ThreadNumber, 7);
  EXPECT_EQ(defaults.PingTimeout, 300U);
  EXPECT_EQ(defaults.PingRetries, 10);
  EXPECT_EQ(defaults.Port, "8080");
  EXPECT_EQ(defaults.VTAPIKey, "abc");

  model::TPrefs untouched = edited;
  AnswerNextModal([](QWidget* modal) {
    modal->findChild<QCheckBox*>("cbxICMP")->click();
    modal->findChild<QPushButton*>("Button2")->click();
  });
  EXPECT_FALSE(TPrefsDialog::Execute(nullptr, untouched, false));
  EXPECT_EQ(untouched, edited);
}

TEST(PrefsDialogTest, ControlsCarryTheirCaptionsHintsAndRanges) {
  TPrefsDialog dialog;
  struct TBox {
    const char* Name;
    const char* Caption;
    const char* Hint;
    bool Hidden;
  };
  const TBox boxes[] = {
      {"cbxUpdate", "Check updates on startup", "", false},
      {"cbxPersistent", "Persistent settings and layout", "", false},
      {"cbxLive", "Add only live devices", "", true},
      {"cbxICMP", "ICMP", "", false},
      {"cbxNB", "NetBIOS", "", false},
      {"cbxARP", "ARP", "", false},
      {"cbxPort", "TCP Port scan", "", false},
      {"cbxIPv6", "Resolve IPv6 address", "", false},
      {"cbxDeep", "Deep scan", "OS, User, Name, Domain, System time, Description", false},
      {"cbxREG", "Registry ", "User, Name, OS, CPU, InstallDate", false},
      {"cbxWMI", "WMI", "Name, Domain, Model, BIOS, CPU, Memory, Install Date, MAC Address", false},
      {"cbxSNMP", "SNMP", "Description, Name", false},
      {"cbxAD", "Active Directory", "Domain, OS, Description", true},
      {"cbxPerf", "Performance Counters", "System UpTime", true},
  };
  for (const TBox& box : boxes) {
    SCOPED_TRACE(box.Name);
    auto* check = Child<QCheckBox>(dialog, box.Name);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), box.Caption);
    EXPECT_EQ(check->toolTip(), box.Hint);
    EXPECT_EQ(check->isHidden(), box.Hidden);
  }
  EXPECT_TRUE(Child<QCheckBox>(dialog, "cbxDeep")->font().bold());
  EXPECT_EQ(Child<QLineEdit>(dialog, "ePort")->toolTip(), "Comma separated port numbers");

  struct TRange {
    const char* Name;
    int Minimum;
    int Maximum;
    int Step;
  };
  for (const TRange& range : {TRange{"eTN", 1, 255, 1}, TRange{"eTimeout", 100, 10000, 1000},
                              TRange{"eRetries", 1, 10, 1}}) {
    SCOPED_TRACE(range.Name);
    auto* spin = Child<QSpinBox>(dialog, range.Name);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), range.Minimum);
    EXPECT_EQ(spin->maximum(), range.Maximum);
    EXPECT_EQ(spin->singleStep(), range.Step);
  }

  QStringList panels;
  for (const QGroupBox* panel : dialog.findChildren<QGroupBox*>()) {
    panels << panel->title();
  }
  for (const char* title : {"General", "Detection", "Credentials", "VirusTotal"}) {
    EXPECT_TRUE(panels.contains(QString::fromLatin1(title))) << title;
  }
  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    labels << label->text();
  }
  for (const char* text : {"Number of threads:", "Timeout[ms]:", "Retries:", "API key:"}) {
    EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
  }
  const QTreeWidgetItem* header = CredList(dialog)->headerItem();
  EXPECT_EQ(header->text(0), "Username");
  EXPECT_EQ(header->text(1), "Password");
  EXPECT_EQ(header->text(2), "Comment");
  EXPECT_EQ(Child<QPushButton>(dialog, "bAdd")->text(), "Add...");
  EXPECT_EQ(Child<QPushButton>(dialog, "bEdit")->text(), "Edit...");
  EXPECT_EQ(Child<QPushButton>(dialog, "bDel")->text(), "Remove");
  EXPECT_EQ(Child<QPushButton>(dialog, "bOK")->text(), "OK");
  EXPECT_EQ(Child<QPushButton>(dialog, "Button2")->text(), "Cancel");
}

TEST(PrefsDialogTest, ValuesOutsideARangeAreShownAtTheNearestLimit) {
  struct TCase {
    std::uint32_t Timeout;
    std::uint8_t Retries;
    std::uint8_t Threads;
    int ShownTimeout;
    int ShownRetries;
    int ShownThreads;
  };
  for (const TCase& c :
       {TCase{50, 0, 0, 100, 1, 1}, TCase{4'000'000'000U, 200, 255, 10000, 10, 255},
        TCase{1000, 1, 50, 1000, 1, 50}}) {
    SCOPED_TRACE(c.Timeout);
    model::TPrefs prefs;
    prefs.PingTimeout = c.Timeout;
    prefs.PingRetries = c.Retries;
    prefs.ThreadNumber = c.Threads;
    TPrefsDialog dialog;
    dialog.SetPrefs(prefs);
    EXPECT_EQ(Child<QSpinBox>(dialog, "eTimeout")->value(), c.ShownTimeout);
    EXPECT_EQ(Child<QSpinBox>(dialog, "eRetries")->value(), c.ShownRetries);
    EXPECT_EQ(Child<QSpinBox>(dialog, "eTN")->value(), c.ShownThreads);
  }
}

TEST(PrefsDialogTest, DeepScanEnablesTheScanPanelAndCredentialsButKeepsTheirValues) {
  model::TPrefs prefs = EditedPrefs(); // deep scan off, registry, WMI and SNMP on
  TPrefsDialog dialog;
  dialog.SetPrefs(prefs);
  dialog.show();
  const char* dependents[] = {"cbxREG", "cbxWMI", "cbxSNMP", "CredList", "bAdd"};
  for (const char* name : dependents) {
    EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name;
  }
  for (const char* name : {"cbxDeep", "cbxICMP", "cbxNB", "eTN", "eVTKey", "bOK"}) {
    EXPECT_TRUE(Child<QWidget>(dialog, name)->isEnabled()) << name;
  }
  Child<QCheckBox>(dialog, "cbxDeep")->click();
  for (const char* name : dependents) {
    EXPECT_TRUE(Child<QWidget>(dialog, name)->isEnabled()) << name;
  }
  // Edit and Remove still follow the selection.
  EXPECT_FALSE(Child<QWidget>(dialog, "bEdit")->isEnabled());
  EXPECT_FALSE(Child<QWidget>(dialog, "bDel")->isEnabled());
  Child<QCheckBox>(dialog, "cbxDeep")->click();
  EXPECT_FALSE(Child<QWidget>(dialog, "cbxREG")->isEnabled());

  model::TPrefs written;
  dialog.WritePrefs(written);
  EXPECT_FALSE(written.Extra);
  EXPECT_TRUE(written.REGISTRY);
  EXPECT_TRUE(written.WMI);
  EXPECT_TRUE(written.SNMP);
  EXPECT_EQ(written.Creds, prefs.Creds);
}

TEST(PrefsDialogTest, CredentialRowsMaskPasswordsWhateverTheirLength) {
  model::TPrefs prefs;
  prefs.Creds = {{true, "a", "x", "one", false},
                 {false, "b", "", "two", false},
                 {true, "c", std::string(40, 'p'), "", false}};
  TPrefsDialog dialog;
  dialog.SetPrefs(prefs);
  QTreeWidget* list = CredList(dialog);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  const char* shown[] = {"*****", "", "*****"};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const auto& cred = prefs.Creds[static_cast<std::size_t>(row)];
    const QTreeWidgetItem* item = list->topLevelItem(row);
    EXPECT_EQ(item->text(0).toStdString(), cred.Username);
    EXPECT_EQ(item->text(1), shown[row]);
    EXPECT_EQ(item->text(2).toStdString(), cred.Comment);
    EXPECT_EQ(item->checkState(0), cred.Enabled ? Qt::Checked : Qt::Unchecked);
  }
  // Ticking a row's box enables the credential.
  list->topLevelItem(1)->setCheckState(0, Qt::Checked);
  model::TPrefs written;
  dialog.WritePrefs(written);
  ASSERT_EQ(written.Creds.size(), 3U);
  EXPECT_TRUE(written.Creds[1].Enabled);
  EXPECT_EQ(written.Creds[2].Password, std::string(40, 'p'));
}

TEST(PrefsDialogTest, AddEditAndRemoveGoThroughTheCredentialsDialog) {
  model::TPrefs prefs;
  prefs.Creds = {{true, "admin", "old", "lab", false}};
  TPrefsDialog dialog;
  dialog.SetPrefs(prefs);
  QTreeWidget* list = CredList(dialog);
  auto* edit = Child<QPushButton>(dialog, "bEdit");
  auto* remove = Child<QPushButton>(dialog, "bDel");
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(remove->isEnabled());

  // Add: empty texts, on OK an unticked row at the end.
  AnswerNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), "Tdlg_ost_Creds");
    EXPECT_EQ(modal->windowTitle(), "Credentials");
    auto* user = modal->findChild<QLineEdit*>("eUser");
    auto* password = modal->findChild<QLineEdit*>("ePwd");
    EXPECT_TRUE(user->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(user, "backup");
    QTest::keyClicks(password, "pw");
    QTest::keyClicks(modal->findChild<QLineEdit*>("eComment"), "nightly");
    modal->findChild<QPushButton*>("bOK")->click();
  });
  Child<QPushButton>(dialog, "bAdd")->click();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);

  // Edit by double click: the dialog gets the hidden password; an emptied one empties the cell.
  list->topLevelItem(0)->setSelected(true);
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(remove->isEnabled());
  AnswerNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->findChild<QLineEdit*>("eUser")->text(), "admin");
    auto* password = modal->findChild<QLineEdit*>("ePwd");
    EXPECT_EQ(password->text(), "old");
    password->clear();
    modal->findChild<QPushButton*>("bOK")->click();
  });
  emit list->itemDoubleClicked(list->topLevelItem(0), 0);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "");

  // Cancel in the credentials dialog changes nothing.
  AnswerNextModal([](QWidget* modal) {
    modal->findChild<QLineEdit*>("eUser")->setText("changed");
    modal->findChild<QPushButton*>("bCancel")->click();
  });
  edit->click();
  EXPECT_EQ(list->topLevelItem(0)->text(0), "admin");

  // Remove asks first; No keeps the row, Yes removes it.
  for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    QString asked;
    AnswerNextModal([&asked, answer](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      asked = box->text();
      box->button(answer)->click();
    });
    remove->click();
    EXPECT_EQ(asked, "Remove selected item?");
  }
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_FALSE(edit->isEnabled());

  model::TPrefs written;
  dialog.WritePrefs(written);
  const model::TCreds expected = {{false, "backup", "pw", "nightly", false}};
  EXPECT_EQ(written.Creds, expected);
}

TEST(PrefsDialogTest, ScanDisablesOkEscapeCancelsAndTheSecretsNoticeShows) {
  model::TPrefs prefs;
  bool okEnabled = true;
  bool noticeShown = false;
  QString notice;
  AnswerNextModal([&](QWidget* modal) {
    okEnabled = modal->findChild<QPushButton*>("bOK")->isEnabled();
    auto* label = modal->findChild<QLabel*>("lblSecretsNotice");
    noticeShown = label->isVisible();
    notice = label->text();
    modal->findChild<QCheckBox*>("cbxICMP")->click();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  EXPECT_FALSE(TPrefsDialog::Execute(nullptr, prefs, true, QStringLiteral("Only obfuscated.")));
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(noticeShown);
  EXPECT_EQ(notice, "Only obfuscated.");
  EXPECT_EQ(prefs, model::TPrefs{});

  TPrefsDialog dialog;
  dialog.SetPrefs(prefs);
  dialog.show();
  EXPECT_FALSE(Child<QLabel>(dialog, "lblSecretsNotice")->isVisible());
  EXPECT_TRUE(Child<QPushButton>(dialog, "bOK")->isEnabled());
}

TEST(CredsDialogTest, ReturnsTheEditedTextsOnlyOnOk) {
  TCredTexts texts{"u", "p", "c"};
  AnswerNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->findChild<QLineEdit*>("ePwd")->text(), "p");
    modal->findChild<QLineEdit*>("eComment")->setText("new");
    modal->findChild<QPushButton*>("bCancel")->click();
  });
  EXPECT_FALSE(TCredsDialog::Execute(nullptr, texts));
  EXPECT_EQ(texts.Comment, "c");
  AnswerNextModal([](QWidget* modal) {
    modal->findChild<QLineEdit*>("eComment")->setText("new");
    modal->findChild<QPushButton*>("bOK")->click();
  });
  EXPECT_TRUE(TCredsDialog::Execute(nullptr, texts));
  EXPECT_EQ(texts.Username, "u");
  EXPECT_EQ(texts.Password, "p");
  EXPECT_EQ(texts.Comment, "new");
}

} // namespace
} // namespace ostrel::gui
