#include "core/os/Directory.h"
#include "core/probes/ProbeFakes.h"
#include "gui/discovery/ADController.h"
#include "gui/discovery/ADDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/support/FakeHostProbes.h"
#include "gui/support/ModalHelper.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

// Two computers; WS1 resolves to 10.0.0.5, WS2 does not resolve.
class TFakeDirectory final : public os::IDirectory {
public:
  bool Refuse = false;
  std::vector<os::TDirectoryConnection> Connections;
  std::vector<os::TDirectoryEntry> Search(const os::TDirectoryConnection& connection,
                                          const std::string&, const std::string& filter,
                                          const std::vector<std::string>&,
                                          const os::TCancelCounter*) override {
    Connections.push_back(connection);
    if (Refuse)
      throw os::EDirectoryError("The domain controller dc1 refused the user name or password");
    if (filter.find("domain") != std::string::npos)
      return {{"DC=corp,DC=example", {{"name", {"corp"}}}}};
    return {
        {"CN=WS1",
         {{"cn", {"ws1"}}, {"description", {"Front; desk"}}, {"operatingSystem", {"Windows 11"}}}},
        {"CN=WS2", {{"cn", {"ws2"}}}}};
  }
};

class ADCommandTest : public testing::Test {
protected:
  void SetUp() override {
    FTheme.Apply(TThemeKind::Light);
    FProbes.SetLive({net::TIPv4::FromOctets(10, 0, 0, 5).Value});
    FResolver.Names["WS1"] = {ostrel::test::TFakeResolver::V4(10, 0, 0, 5)};
    TMainServices services{&FProbes, nullptr, {}};
    services.Directory = &FDirectory;
    services.NameResolver = &FResolver;
    FWindow = std::make_unique<TMainWindow>(FTheme, std::move(services));
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    ASSERT_NE(FWindow->ActiveDirectory(), nullptr);
    FWindow->ActiveDirectory()->SetAsk([this](QWidget*, TADDialog::TValues& values) {
      FAsked = values;
      values = {"corp.example", "admin", "secret", ""};
      return true;
    });
  }
  void TearDown() override {
    FWindow->SetModified(false);
    FWindow.reset();
  }

  TTheme FTheme;
  test::TFakeHostProbes FProbes;
  TFakeDirectory FDirectory;
  ostrel::test::TFakeResolver FResolver;
  std::unique_ptr<TMainWindow> FWindow;
  TADDialog::TValues FAsked;
};

TEST_F(ADCommandTest, ListsTheComputersThatResolveAndScansThem) {
  QAction* command = FWindow->Action("acAD");
  ASSERT_TRUE(command->isEnabled());
  command->trigger();
  ASSERT_FALSE(FDirectory.Connections.empty());
  EXPECT_EQ(FDirectory.Connections[0].User, "admin@corp.example");
  const auto devices = FWindow->Devices().Snapshot();
  ASSERT_EQ(devices.size(), 1U); // WS2 does not resolve
  EXPECT_EQ(devices[0].MachineName, "WS1");
  EXPECT_EQ(devices[0].Domain, "CORP");
  EXPECT_EQ(devices[0].Desc, "Front; desk");
  EXPECT_EQ(devices[0].OS, "Windows 11");
  EXPECT_EQ(devices[0].Name, "HOST-5"); // from the range scan that followed
  const QString status = FWindow->findChild<QLabel*>("gbStatus")->text();
  EXPECT_TRUE(status.startsWith("Active Directory scan finished (")) << status.toStdString();
  // The dialog's values live in the settings for the session: the next run starts from them.
  command->trigger();
  EXPECT_EQ(FAsked.Domain, "corp.example");
  EXPECT_EQ(FAsked.Password, "secret");
}

TEST_F(ADCommandTest, AWrongPasswordIsShownAndLeavesTheListAsItWas) {
  FDirectory.Refuse = true;
  QString shown;
  test::ConfirmNextMessageBox(shown);
  FWindow->Action("acAD")->trigger();
  EXPECT_EQ(shown, "The domain controller dc1 refused the user name or password");
  EXPECT_EQ(FWindow->Devices().Count(), 0);
}

TEST(ADCommandEmptyDomainTest, AnEmptyDomainReadsTheMachinesOwn) {
  TTheme theme;
  theme.Apply(TThemeKind::Light);
  test::TFakeHostProbes probes;
  TFakeDirectory directory;
  ostrel::test::TFakeResolver resolver;
  resolver.Names["WS1"] = {ostrel::test::TFakeResolver::V4(10, 0, 0, 5)};
  struct TCase {
    std::vector<std::string> Own;
    const char* User;
    const char* Bind; // the user name of the directory logon; empty: no logon tried
  };
  const TCase cases[] = {
      {{"corp.example"}, "admin", "admin@corp.example"},
      {{"corp.example"}, "OTHER\\admin", "admin@OTHER"}, // the user's domain comes first
      {{}, "admin", ""},                                 // no domain anywhere: the error, no logon
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.User);
    TMainServices services{&probes, nullptr, {}};
    services.Directory = &directory;
    services.NameResolver = &resolver;
    services.ListDomains = [own = item.Own] { return own; };
    TMainWindow window(theme, std::move(services));
    window.ActiveDirectory()->SetAsk([&item](QWidget*, TADDialog::TValues& values) {
      values = {"", item.User, "secret", ""};
      return true;
    });
    directory.Connections.clear();
    QString shown;
    if (item.Own.empty())
      test::ConfirmNextMessageBox(shown);
    window.Action("acAD")->trigger();
    if (item.Bind[0] == 0) {
      EXPECT_TRUE(directory.Connections.empty());
      EXPECT_EQ(shown, "Give the directory domain to read");
    } else {
      ASSERT_FALSE(directory.Connections.empty());
      EXPECT_EQ(directory.Connections[0].User, item.Bind);
    }
    window.SetModified(false);
  }
}

TEST(ADDialogTest, FieldsListAndValues) {
  TADDialog dialog({"corp.example", "admin", "pw", ""}, [] { return QStringList{"lab.test"}; });
  EXPECT_EQ(dialog.objectName(), "Tdlg_ost_AD");
  EXPECT_EQ(dialog.windowTitle(), "Active Directory Scan");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("ePwd")->echoMode(), QLineEdit::Password);
  auto* list = dialog.findChild<QPushButton*>("bScan");
  list->click();
  list->click(); // listed twice, as asked twice
  auto* domains = dialog.findChild<QComboBox*>("cbDomain");
  EXPECT_EQ(domains->count(), 2);
  EXPECT_EQ(dialog.Values().Domain, "lab.test");
  EXPECT_EQ(dialog.Values().User, "admin");
}

} // namespace
} // namespace ostrel::gui
