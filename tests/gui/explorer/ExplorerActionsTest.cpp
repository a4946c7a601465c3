#include "gui/explorer/actions/ExplorerActions.h"

#include "core/Error.h"
#include "core/explorer/WakeOnLan.h"
#include "core/os/Wmi.h"
#include "gui/explorer/actions/RemoteExecuteDialog.h"
#include "gui/explorer/actions/RemoteShutdownDialog.h"
#include "gui/layout/LayoutTestFolder.h"
#include "gui/support/ModalHelper.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace ostrel::gui {
namespace {

using test::AnswerNextModal;

class TFakeBroadcast : public os::IBroadcastSender {
public:
  bool Fail = false;
  std::vector<std::uint8_t> Payload;
  std::vector<std::string> Addresses;
  std::uint16_t Port = 0;
  void Send(const std::vector<std::uint8_t>& payload, const std::vector<std::string>& addresses,
            std::uint16_t port, const std::string& /*interfaceName*/) override {
    if (Fail)
      throw EOstrelError("Network is unreachable");
    Payload = payload;
    Addresses = addresses;
    Port = port;
  }
};

class TFakeActions : public os::IRemoteActions {
public:
  bool Fail = false;
  std::mutex Lock;
  std::vector<std::string> Calls;
  os::TShutdownRequest LastShutdown;

  std::uint32_t Execute(const std::string& host, const std::string& user,
                        const std::string& password, const std::string& commandLine) override {
    std::lock_guard lock(Lock);
    Calls.push_back("execute " + host + " " + user + " " + password + " " + commandLine);
    if (Fail)
      throw os::EWmiError("Access is denied.");
    return 4242;
  }
  void Shutdown(const std::string& host, const std::string& user, const std::string& password,
                const os::TShutdownRequest& request) override {
    std::lock_guard lock(Lock);
    Calls.push_back("shutdown [" + host + "] " + user + " " + password);
    LastShutdown = request;
    if (Fail)
      throw os::EWmiError("Access is denied.");
  }
};

class TExplorerActionsTest : public TLayoutTestFolder {
protected:
  void SetUp() override {
    TLayoutTestFolder::SetUp();
    FMainForm.LayoutManager().SetStorage(FStorage);
    FActions.SetTarget({"10.0.0.5", "10.0.0.5", "00-11-22-33-44-55", "10.0.0.255"});
  }

  // Answers the action dialog with fill, then the confirmation with `confirm`, and keeps the text
  // of the message box that ends the action.
  void Answer(std::function<void(QWidget*)> fill, bool pressOk, bool confirm) {
    AnswerNextModal([this, fill = std::move(fill), pressOk, confirm](QWidget* dialog) {
      fill(dialog);
      if (pressOk) {
        AnswerNextModal([this, confirm](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          ASSERT_NE(box, nullptr);
          FShown.push_back(box->text());
          if (confirm)
            test::ConfirmNextMessageBox(FOutcome);
          box->button(confirm ? QMessageBox::Yes : QMessageBox::No)->click();
        });
      }
      dialog->findChild<QPushButton*>(pressOk ? "bOK" : "bCancel")->click();
    });
  }

  TLMForm FMainForm;
  TFakeActions FRemote;
  TFakeBroadcast FBroadcast;
  TExplorerActions FActions{&FRemote, &FBroadcast, nullptr, &FMainForm};
  QStringList FShown; // the confirmation questions
  QString FOutcome;   // the box that ended the action
};

void FillExecute(QWidget* dialog, const QString& command) {
  EXPECT_EQ(dialog->objectName(), "Tdlg_ost_RE");
  EXPECT_EQ(dialog->windowTitle(), "Remote Execute");
  auto* host = dialog->findChild<QLineEdit*>("eHost");
  EXPECT_EQ(host->text(), "10.0.0.5");
  EXPECT_TRUE(host->isReadOnly());
  EXPECT_EQ(dialog->findChild<QLineEdit*>("ePwd")->echoMode(), QLineEdit::Password);
  dialog->findChild<QLineEdit*>("eUser")->setText("admin");
  dialog->findChild<QLineEdit*>("ePwd")->setText("s3cret");
  dialog->findChild<QLineEdit*>("eCmd")->setText(command);
}

TEST_F(TExplorerActionsTest, RemoteExecuteRunsTheConfirmedCommandWithTheGivenLogon) {
  Answer([](QWidget* dialog) { FillExecute(dialog, "notepad.exe"); }, true, true);
  FActions.RemoteExecute();
  EXPECT_EQ(FRemote.Calls, std::vector<std::string>{"execute 10.0.0.5 admin s3cret notepad.exe"});
  ASSERT_EQ(FShown.size(), 1);
  EXPECT_TRUE(FShown[0].contains("notepad.exe"));
  EXPECT_EQ(FOutcome, "Remote Execute request succesfully sent.\r\nProcess created with PID 4242.");
}

TEST_F(TExplorerActionsTest, RemoteExecuteRunsNothingUnlessOkAndConfirmed) {
  Answer([](QWidget* dialog) { FillExecute(dialog, "notepad.exe"); }, false, false);
  FActions.RemoteExecute();
  Answer([](QWidget* dialog) { FillExecute(dialog, "notepad.exe"); }, true, false);
  FActions.RemoteExecute();
  EXPECT_TRUE(FRemote.Calls.empty());
  EXPECT_TRUE(FOutcome.isEmpty());
}

TEST_F(TExplorerActionsTest, RemoteExecuteFailureSaysWhy) {
  FRemote.Fail = true;
  Answer([](QWidget* dialog) { FillExecute(dialog, "cmd.exe"); }, true, true);
  FActions.RemoteExecute();
  EXPECT_EQ(FOutcome, "Remote Execute request FAILED.\r\nAccess is denied.");
}

TEST_F(TExplorerActionsTest, RemoteExecuteKeepsTheCommandLineBetweenUses) {
  Answer([](QWidget* dialog) { FillExecute(dialog, "calc.exe"); }, true, true);
  FActions.RemoteExecute();
  QString kept;
  AnswerNextModal([&kept](QWidget* dialog) {
    kept = dialog->findChild<QLineEdit*>("eCmd")->text();
    EXPECT_EQ(dialog->findChild<QLineEdit*>("ePwd")->text(), ""); // never kept
    dialog->findChild<QPushButton*>("bCancel")->click();
  });
  FActions.RemoteExecute();
  EXPECT_EQ(kept, "calc.exe");
}

TEST_F(TExplorerActionsTest, RemoteShutdownSendsTheChosenRequest) {
  Answer(
      [](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "Tdlg_ost_SD");
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("rbShutdown")->isChecked());
        EXPECT_EQ(dialog->findChild<QSpinBox*>("eTM")->value(), 20);
        EXPECT_EQ(dialog->findChild<QSpinBox*>("eTM")->maximum(), 100);
        dialog->findChild<QRadioButton*>("rbRestart")->setChecked(true);
        dialog->findChild<QCheckBox*>("cbxForce")->setChecked(true);
        dialog->findChild<QSpinBox*>("eTM")->setValue(30);
        dialog->findChild<QLineEdit*>("eMsg")->setText("Patching");
      },
      true, true);
  FActions.RemoteShutdown();
  EXPECT_EQ(FRemote.Calls, std::vector<std::string>{"shutdown [10.0.0.5]  "});
  EXPECT_TRUE(FRemote.LastShutdown.Restart);
  EXPECT_TRUE(FRemote.LastShutdown.Force);
  EXPECT_EQ(FRemote.LastShutdown.TimeoutSeconds, 30U);
  EXPECT_EQ(FRemote.LastShutdown.Message, "Patching");
  EXPECT_EQ(FShown.value(0), "Restart 10.0.0.5?");
  EXPECT_EQ(FOutcome, "Remote Shutdown request succesfully sent.");

  // The choices come back next time.
  AnswerNextModal([](QWidget* dialog) {
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("rbRestart")->isChecked());
    EXPECT_FALSE(dialog->findChild<QRadioButton*>("rbShutdown")->isChecked());
    EXPECT_EQ(dialog->findChild<QSpinBox*>("eTM")->value(), 30);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("eMsg")->text(), "Patching");
    dialog->findChild<QPushButton*>("bCancel")->click();
  });
  FActions.RemoteShutdown();
  EXPECT_EQ(FRemote.Calls.size(), 1U);
}

TEST_F(TExplorerActionsTest, ShuttingDownThisMachineAsksByTheEmptyName) {
  FActions.SetTarget({"192.168.1.2", "", "", ""});
  Answer([](QWidget*) {}, true, true);
  FActions.RemoteShutdown();
  EXPECT_EQ(FRemote.Calls, std::vector<std::string>{"shutdown []  "});
  EXPECT_EQ(FShown.value(0), "Shut down this computer?");
}

TEST_F(TExplorerActionsTest, RemoteShutdownFailureSaysWhy) {
  FRemote.Fail = true;
  Answer([](QWidget*) {}, true, true);
  FActions.RemoteShutdown();
  EXPECT_EQ(FOutcome, "Remote Shutdown request FAILED.\r\nAccess is denied.");
}

TEST_F(TExplorerActionsTest, WakeOnLanBroadcastsToBothAddresses) {
  QString shown;
  test::ConfirmNextMessageBox(shown);
  FActions.WakeOnLan();
  EXPECT_EQ(shown, "Magic packet sent.");
  EXPECT_EQ(FBroadcast.Addresses, (std::vector<std::string>{"255.255.255.255", "10.0.0.255"}));
  EXPECT_EQ(FBroadcast.Port, 9);
  EXPECT_EQ(FBroadcast.Payload, *explorer::MagicPacket("00-11-22-33-44-55"));
}

TEST_F(TExplorerActionsTest, WakeOnLanFailures) {
  const struct {
    const char* Name;
    const char* Mac;
    bool SendFails;
    const char* Text;
  } cases[] = {
      {"no MAC", "", false, "Wake on LAN FAILED."},
      {"short MAC", "00-11-22", false, "Wake on LAN FAILED."},
      {"send fails", "00-11-22-33-44-55", true, "Wake on LAN FAILED.\r\nNetwork is unreachable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FBroadcast.Fail = c.SendFails;
    FBroadcast.Payload.clear();
    FActions.SetTarget({"10.0.0.5", "10.0.0.5", c.Mac, ""});
    QString shown;
    test::ConfirmNextMessageBox(shown);
    FActions.WakeOnLan();
    EXPECT_EQ(shown, c.Text);
    EXPECT_TRUE(FBroadcast.Payload.empty());
  }
}

} // namespace
} // namespace ostrel::gui
