#include "gui/explorer/ExplorerWindow.h"
#include "core/explorer/PageReads.h"
#include "core/explorer/PageTables.h"
#include "core/probes/ProbeFakes.h"
#include "core/remote/FakeDeepServices.h"
#include "core/remote/SystemMessage.h"
#include "gui/explorer/ExplorerController.h"
#include "gui/explorer/ExplorerFakes.h"
#include "gui/explorer/ExplorerTools.h"
#include "gui/explorer/ListPage.h"
#include "gui/explorer/PingChart.h"
#include "gui/explorer/actions/ExplorerActions.h"
#include "gui/explorer/pages/EventLogPage.h"
#include "gui/explorer/pages/JournalPage.h"
#include "gui/explorer/pages/PerfPage.h"
#include "gui/explorer/pages/WmiPage.h"
#include "gui/support/ModalHelper.h"
#include "gui/widgets/Theme.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace ostrel::gui {
namespace {

model::TNetObject Device(const std::string& address, const std::string& name = "",
                         const std::string& machine = "") {
  model::TNetObject record;
  record.IPv4Address = address;
  if (!address.empty() && net::IsIPv4(address.substr(0, address.find(','))))
    record.IPv4 = net::StrToIPv4(address.substr(0, address.find(',')));
  record.Name = name;
  record.MachineName = machine;
  return record;
}

std::string ReadFile(const QString& path) {
  std::ifstream file(path.toStdString(), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A tool page that notes what the window asks of it.
class TNotingPage final : public TExplorerPage {
public:
  std::vector<std::string> Calls;
  bool Busy = false;
  std::vector<std::pair<std::string, std::string>> WmiLogons;
  void Bind(const TExplorerTarget& target) override {
    Calls.push_back("bind " + target.PCHost);
    WmiLogons = target.WmiLogons;
  }
  void Load(bool force) override { Calls.emplace_back(force ? "load forced" : "load"); }
  [[nodiscard]] bool IsBusy() const override { return Busy; }
  void Cancel() override {}
  [[nodiscard]] QString ExportName() const override { return QStringLiteral("Journal"); }
  bool Export(const QString&, QString&) const override { return true; }
  void SetBusy(bool busy) {
    Busy = busy;
    emit BusyChanged(busy);
  }
};

class ExplorerWindowTest : public testing::Test {
protected:
  void SetUp() override {
    FTheme.Apply(TThemeKind::Light);
    FPrefs.Creds = {{true, "admin", "secret", "", false},
                    {false, "backup", "tape", "", false},
                    {true, "ops", "wrong", "", false}};
    FNetApi.Passwords = {{"admin", "secret"}, {"carol", "pw"}};
    FKnown["10.0.0.5"] = Device("10.0.0.5", "fileserver.corp", "FILESERVER");
    Make();
  }

  void Make() {
    FWindow.reset();
    TExplorerServices services;
    services.Readers.Shares = &FShares;
    services.Readers.Processes = &FProcesses;
    services.Readers.Accounts = &FAccounts;
    services.NetApi = &FNetApi;
    services.Icmp = &FIcmp;
    services.ReverseName = [this](const std::string& address) {
      FReverseAsked.push_back(address);
      return address == "192.0.2.5" ? std::string("pc1.example.org") : std::string();
    };
    services.IsLocalHost = [](const std::string& host) {
      return host == "10.0.0.9" || host == "MYBOX";
    };
    services.LocalName = [] { return std::string("MYBOX"); };
    services.CurrentIP = [] { return std::string("10.0.0.9"); };
    TExplorerOwner owner;
    owner.Prefs = &FPrefs;
    owner.FindObject = [this](const std::string& host, model::TNetObject& record) {
      const auto found = FKnown.find(host);
      if (found == FKnown.end())
        return false;
      record = found->second;
      return true;
    };
    FWindow = std::make_unique<TExplorerWindow>(FTheme, services, owner);
    FWindow->show();
  }

  template <typename T> T* Find(const char* name) const {
    return FWindow->findChild<T*>(QString::fromLatin1(name));
  }
  TListPage* ListPage(int index) const { return qobject_cast<TListPage*>(FWindow->Page(index)); }
  // Shows the page and waits until its load has ended.
  void Visit(int index) {
    FWindow->SelectPage(index);
    QTRY_VERIFY_WITH_TIMEOUT(!FWindow->Busy(), 5000);
  }
  [[nodiscard]] std::size_t ShareCalls() const { return FShares.Hosts().size(); }

  TTheme FTheme;
  model::TPrefs FPrefs;
  remote::test::TCallLog FLog;
  remote::test::TFakeNetApi FNetApi{FLog};
  ostrel::test::TFakeIcmp FIcmp;
  test::TFakeShareReader FShares;
  test::TFakeProcessReader FProcesses;
  test::TFakeAccountReader FAccounts;
  std::vector<std::string> FReverseAsked;
  std::map<std::string, model::TNetObject> FKnown;
  std::unique_ptr<TExplorerWindow> FWindow;
};

TEST_F(ExplorerWindowTest, BindingDecidesHostNameAndWhetherTheMachineIsThisOne) {
  struct TCase {
    const char* Title;
    model::TNetObject Record;
    std::string Host, PCHost, Name, MachineName;
    QString Caption;
  };
  const TCase cases[] = {
      {"nothing to reach", Device(""), "", "", "", "", "MENU"},
      {"remote without a name: reverse lookup", Device("192.0.2.5"), "192.0.2.5", "192.0.2.5",
       "pc1.example.org", "pc1", "PC1.EXAMPLE.ORG"},
      {"first of several addresses", Device("192.0.2.7, 192.0.2.8", "nas"), "192.0.2.7",
       "192.0.2.7", "nas", "nas", "NAS"},
      {"this machine by address, no name", Device("10.0.0.9"), "10.0.0.9", "", "MYBOX", "",
       "MYBOX"},
      {"this machine by name only", Device("", "", "MYBOX"), "MYBOX", "", "MYBOX", "", "MYBOX"},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Title);
    FWindow->SetDevice(item.Record);
    const bool bound = !item.Host.empty();
    EXPECT_EQ(FWindow->Host(), item.Host);
    EXPECT_EQ(FWindow->PCHost(), item.PCHost);
    EXPECT_EQ(Find<QWidget>("Inspector")->isVisible(), bound);
    EXPECT_EQ(Find<QWidget>("PingChart")->isVisible(), bound);
    EXPECT_EQ(Find<QWidget>("pTools")->isVisible(), bound);
    EXPECT_EQ(Find<QWidget>("gbMenu")->isEnabled(), bound);
    EXPECT_EQ(Find<QLabel>("gbMenuCaption")->text(), item.Caption);
    if (bound) {
      EXPECT_EQ(FWindow->Device().Name, item.Name);
      EXPECT_EQ(FWindow->Device().MachineName, item.MachineName);
      EXPECT_EQ(Find<QComboBox>("cbIP")->currentText().toStdString(), item.Host);
      EXPECT_EQ(FWindow->CurrentPage(), TExplorerWindow::Dashboard);
    }
  }
  // Only the nameless devices were looked up.
  EXPECT_EQ(FReverseAsked, (std::vector<std::string>{"192.0.2.5", "10.0.0.9"}));
}

TEST_F(ExplorerWindowTest, TypedHostIsTakenFromTheDeviceListWhenKnown) {
  // This machine's address is offered, not chosen.
  ASSERT_EQ(Find<QComboBox>("cbIP")->count(), 1);
  EXPECT_EQ(Find<QComboBox>("cbIP")->itemText(0), "10.0.0.9");
  EXPECT_TRUE(Find<QComboBox>("cbIP")->currentText().isEmpty());
  EXPECT_TRUE(FWindow->Host().empty());
  FWindow->PickHost(QStringLiteral(" 10.0.0.5 "));
  EXPECT_EQ(FWindow->Host(), "10.0.0.5");
  EXPECT_EQ(FWindow->Device().Name, "fileserver.corp");
  EXPECT_EQ(FWindow->Device().MachineName, "fileserver");
  // Enter in the host box binds once, although the box reports the choice twice.
  auto* box = Find<QComboBox>("cbIP");
  box->lineEdit()->clear();
  QTest::keyClicks(box->lineEdit(), QStringLiteral("192.0.2.40"));
  const std::size_t before = FLog.Entries().size();
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  QTRY_COMPARE_WITH_TIMEOUT(FWindow->Host(), std::string("192.0.2.40"), 5000);
  QTest::qWait(50);
  const auto entries = FLog.Entries();
  // One binding: the stale login is dropped, then every enabled credential is tried.
  EXPECT_EQ(std::vector<std::string>(entries.begin() + static_cast<std::ptrdiff_t>(before),
                                     entries.end()),
            (std::vector<std::string>{"UseDel 192.0.2.40", "UseAdd 192.0.2.40 \\admin",
                                      "UseAdd 192.0.2.40 \\ops", "UseAdd 192.0.2.40 \\Guest"}));
  FWindow->PickHost(QStringLiteral("printer7"));
  EXPECT_EQ(FWindow->Host(), "printer7");
  EXPECT_EQ(FWindow->Device().Name, "printer7");
  EXPECT_EQ(FWindow->Device().IPv4.Value, 0U);
}

TEST_F(ExplorerWindowTest, PageLoadsOnceUntilRefreshOrAnotherDevice) {
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  Visit(TExplorerWindow::Shares);
  EXPECT_EQ(ListPage(TExplorerWindow::Shares)->StatusText(), "2 item(s)");
  EXPECT_EQ(ListPage(TExplorerWindow::Shares)->List()->topLevelItemCount(), 2);
  EXPECT_EQ(ListPage(TExplorerWindow::Shares)->List()->topLevelItem(1)->text(2), "IPC");
  Visit(TExplorerWindow::Dashboard);
  Visit(TExplorerWindow::Shares);
  EXPECT_EQ(ShareCalls(), 1U);

  QTest::mouseClick(Find<QWidget>("tbSharesRefresh"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!FWindow->Busy(), 5000);
  EXPECT_EQ(ShareCalls(), 2U);

  FWindow->SetDevice(Device("192.0.2.6", "pc2"));
  EXPECT_EQ(ListPage(TExplorerWindow::Shares)->StatusText(), TListPage::EmptyText());
  EXPECT_EQ(ListPage(TExplorerWindow::Shares)->List()->topLevelItemCount(), 0);
  Visit(TExplorerWindow::Shares);
  EXPECT_EQ(FShares.Hosts(), (std::vector<std::string>{"192.0.2.5", "192.0.2.5", "192.0.2.6"}));

  // Tool pages without a page of their own load nothing.
  Visit(TExplorerWindow::PortScanner);
  Visit(TExplorerWindow::Wmi);
  EXPECT_EQ(ShareCalls(), 3U);
}

TEST_F(ExplorerWindowTest, ThisMachinesPagesReadLocalData) {
  FWindow->SetDevice(Device("10.0.0.9"));
  Visit(TExplorerWindow::OpenFiles);
  EXPECT_EQ(FShares.Hosts(), (std::vector<std::string>{""}));
  EXPECT_EQ(ListPage(TExplorerWindow::OpenFiles)->List()->topLevelItem(0)->text(4), "RW-----");
  // Narrow columns (the processes' "Session ID" and "Threads") still show their whole caption.
  Visit(TExplorerWindow::Processes);
  QTreeWidget* list = ListPage(TExplorerWindow::Processes)->List();
  for (int column : {1, 4}) {
    const QString caption = list->headerItem()->text(column);
    EXPECT_GE(list->columnWidth(column), list->header()->fontMetrics().horizontalAdvance(caption))
        << caption.toStdString();
  }
}

TEST_F(ExplorerWindowTest, FailedLoadShowsTheSystemMessageAndTriesAgainNextVisit) {
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  FShares.Status = 5;
  Visit(TExplorerWindow::Shares);
  TListPage* page = ListPage(TExplorerWindow::Shares);
  EXPECT_EQ(page->StatusText().toStdString(), remote::SystemMessageText(5));
  EXPECT_FALSE(page->Loaded());
  EXPECT_TRUE(Find<QWidget>("gbMenu")->isEnabled());
  FShares.Status = 0;
  Visit(TExplorerWindow::Dashboard);
  Visit(TExplorerWindow::Shares);
  EXPECT_EQ(ShareCalls(), 2U);
  EXPECT_EQ(page->StatusText(), "2 item(s)");

  // The processes page keeps a failure until it is refreshed.
  FProcesses.Status = 1722;
  Visit(TExplorerWindow::Processes);
  Visit(TExplorerWindow::Dashboard);
  Visit(TExplorerWindow::Processes);
  EXPECT_EQ(FProcesses.Calls, 1);
  EXPECT_EQ(ListPage(TExplorerWindow::Processes)->StatusText().toStdString(),
            remote::SystemMessageText(1722));
  // A reader that raises shows its message the same way.
  FProcesses.Throw = true;
  QTest::mouseClick(Find<QWidget>("tbProcRefresh"), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!FWindow->Busy(), 5000);
  EXPECT_EQ(ListPage(TExplorerWindow::Processes)->StatusText(),
            "The helper process ended unexpectedly.");
  EXPECT_TRUE(Find<QWidget>("gbMenu")->isEnabled());
}

TEST_F(ExplorerWindowTest, WhileLoadingTheWindowWaitsAndCancelDropsTheResult) {
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  FShares.Hold = true;
  FWindow->SelectPage(TExplorerWindow::Shares);
  TListPage* page = ListPage(TExplorerWindow::Shares);
  EXPECT_EQ(page->StatusText(), "Loading...please wait");
  EXPECT_TRUE(Find<QProgressBar>("WaitImage")->isVisible());
  EXPECT_FALSE(Find<QWidget>("gbMenu")->isEnabled());
  EXPECT_FALSE(Find<QWidget>("cbIP")->isEnabled());
  FWindow->SetDevice(Device("192.0.2.6", "pc2")); // ignored while loading
  EXPECT_EQ(FWindow->Host(), "192.0.2.5");

  QTest::mouseClick(Find<QWidget>("tbSharesRefresh"), Qt::LeftButton); // now "Cancel"
  EXPECT_FALSE(page->IsBusy());
  EXPECT_FALSE(Find<QProgressBar>("WaitImage")->isVisible());
  EXPECT_TRUE(Find<QWidget>("gbMenu")->isEnabled());
  FShares.Hold = false;
  QTest::qWait(200); // the abandoned result arrives and is dropped
  EXPECT_EQ(page->List()->topLevelItemCount(), 0);
  EXPECT_EQ(page->StatusText(), TListPage::EmptyText());
  EXPECT_FALSE(page->Loaded());
}

TEST_F(ExplorerWindowTest, ExportWritesTheShownListUnderTheProposedName) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  FWindow->SetDevice(Device("10.0.0.5"));
  QString proposed;
  FWindow->SetAskFileName([&](const QString& name) {
    proposed = name;
    return folder.filePath(name);
  });
  FWindow->ExportData(); // the dashboard exports nothing
  EXPECT_TRUE(proposed.isEmpty());

  FShares.Shares.push_back({"Team;Docs", "a \"quoted\" remark", 0});
  Visit(TExplorerWindow::Shares);
  FWindow->ExportData();
  EXPECT_EQ(proposed, "10_0_0_5_ShareList.csv");
  EXPECT_EQ(ReadFile(folder.filePath(proposed)),
            explorer::ExportText(explorer::ShareTable(FShares.Shares)));

  // A file that cannot be written is reported and nothing else changes.
  FWindow->SetAskFileName([&](const QString&) { return folder.filePath("missing/x.csv"); });
  QString shown;
  test::ConfirmNextMessageBox(shown);
  FWindow->ExportData();
  EXPECT_TRUE(shown.contains("missing/x.csv")) << shown.toStdString();
}

TEST_F(ExplorerWindowTest, LoginReportsWhetherTheHostAcceptedTheCredential) {
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  auto* login = Find<QComboBox>("cbLogin");
  auto* password = Find<QLineEdit>("ePwd");
  ASSERT_EQ(login->count(), 3);

  struct TCase {
    const char* Title;
    int Stored; // -1: typed
    QString User, Password, Message;
  };
  const TCase cases[] = {
      {"typed and accepted", -1, "carol", "pw",
       "Advanced Device Explorer gained access to target machine."},
      {"typed and refused (also as guest)", -1, "carol", "nope", "Login unsuccessful"},
      {"stored, disabled, brings its own password", 1, "", "", "Login unsuccessful"},
      {"stored and accepted", 0, "", "",
       "Advanced Device Explorer gained access to target machine."},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Title);
    if (item.Stored >= 0) {
      login->setCurrentIndex(item.Stored);
      EXPECT_FALSE(password->isEnabled());
    } else {
      login->setCurrentIndex(-1);
      login->setEditText(item.User);
      EXPECT_TRUE(password->isEnabled());
      password->setText(item.Password);
    }
    QString shown;
    test::ConfirmNextMessageBox(shown);
    QTest::mouseClick(Find<QWidget>("Button1"), Qt::LeftButton);
    EXPECT_EQ(shown, item.Message);
  }
  EXPECT_TRUE(FPrefs.Creds[0].Activated);
  EXPECT_FALSE(FPrefs.Creds[1].Activated);
  const auto calls = FLog.Entries();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "UseAdd 192.0.2.5 \\backup"), calls.end());
}

TEST_F(ExplorerWindowTest, BindingTriesEveryEnabledStoredCredentialAndClosingReleasesThem) {
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  EXPECT_EQ(FLog.Entries(),
            (std::vector<std::string>{"UseAdd 192.0.2.5 \\admin", "UseAdd 192.0.2.5 \\ops",
                                      "UseAdd 192.0.2.5 \\Guest"}));
  EXPECT_TRUE(FPrefs.Creds[0].Activated);
  EXPECT_FALSE(FPrefs.Creds[1].Activated);
  EXPECT_FALSE(FPrefs.Creds[2].Activated);
  FWindow.reset();
  EXPECT_EQ(FLog.Entries().back(), "UseDel 192.0.2.5");
  EXPECT_FALSE(FPrefs.Creds[0].Activated);
}

TEST_F(ExplorerWindowTest, CloseFileAsksFirstThenClosesByIdAndReloads) {
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  Visit(TExplorerWindow::OpenFiles);
  TListPage* page = ListPage(TExplorerWindow::OpenFiles);
  QString question;
  test::AnswerNextModal([&question](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    question = box->text();
    box->button(QMessageBox::No) != nullptr ? box->button(QMessageBox::No)->click() : box->reject();
  });
  page->RunRowAction(QStringLiteral("pmCloseFile"), 0);
  EXPECT_TRUE(question.contains("a.txt")) << question.toStdString();
  EXPECT_TRUE(FShares.Closed().empty());

  test::AnswerNextModal([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  page->RunRowAction(QStringLiteral("pmCloseFile"), 0);
  QTRY_COMPARE_WITH_TIMEOUT(ShareCalls(), 2U, 5000);
  QTRY_VERIFY_WITH_TIMEOUT(!FWindow->Busy(), 5000);
  EXPECT_EQ(FShares.Closed(), (std::vector<std::uint32_t>{17}));
}

TEST_F(ExplorerWindowTest, ChartShowsThePingsOfAnAddressedDeviceOnly) {
  FIcmp.Replies = {{true, 0, 9}};
  FWindow->SetDevice(Device("", "", "NOADDRESS"));
  QTest::qWait(300);
  EXPECT_EQ(FWindow->PingChart()->Title(), "Ping status");
  EXPECT_EQ(FIcmp.Calls, 0);
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  QTRY_COMPARE_WITH_TIMEOUT(FWindow->PingChart()->Title(), QString("Ping Status - 9 ms"), 5000);
  QTRY_COMPARE_WITH_TIMEOUT(FWindow->PingChart()->Title(), QString("Ping Status - No response"),
                            5000);
  // Closing for good while the pinger runs: nothing reaches the destroyed window.
  FWindow.reset();
  QTest::qWait(50);
}

TEST_F(ExplorerWindowTest, ToolPageTakesItsPlaceAndFollowsTheWindow) {
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  auto* page = new TNotingPage();
  FWindow->SetPage(TExplorerWindow::Journal, page);
  EXPECT_EQ(FWindow->Page(TExplorerWindow::Journal), page);
  EXPECT_EQ(page->objectName(), "13-Journal");
  FWindow->SelectPage(TExplorerWindow::Journal);
  EXPECT_EQ(page->Calls, (std::vector<std::string>{"bind 192.0.2.5", "load"}));
  EXPECT_EQ(FWindow->ProposedExportName(), "192_0_2_5_Journal.csv");
  page->SetBusy(true);
  EXPECT_FALSE(Find<QWidget>("gbMenu")->isEnabled());
  EXPECT_TRUE(Find<QProgressBar>("WaitImage")->isVisible());
  page->SetBusy(false);
  EXPECT_TRUE(Find<QWidget>("gbMenu")->isEnabled());
  FWindow->SetDevice(Device("10.0.0.9"));
  EXPECT_EQ(page->Calls.back(), "bind ");
}

TEST_F(ExplorerWindowTest, ToolsTakeTheirPagesAndTheActionsFollowTheBoundDevice) {
  TExplorerTools tools;
  tools.DirectedBroadcast = [](const std::string& address) {
    return address == "192.0.2.5" ? std::string("192.0.2.255") : std::string();
  };
  TExplorerActions* actions = AttachExplorerTools(*FWindow, tools, nullptr);
  EXPECT_NE(qobject_cast<TEventLogPage*>(FWindow->Page(TExplorerWindow::EventLog)), nullptr);
  EXPECT_NE(qobject_cast<TJournalPage*>(FWindow->Page(TExplorerWindow::Journal)), nullptr);
  EXPECT_NE(qobject_cast<TPerfPage*>(FWindow->Page(TExplorerWindow::Counters)), nullptr);
  EXPECT_NE(qobject_cast<TWmiPage*>(FWindow->Page(TExplorerWindow::Wmi)), nullptr);

  auto device = Device("192.0.2.5", "pc1");
  device.MACAddress = "00-11-22-33-44-55";
  FWindow->SetDevice(device);
  EXPECT_EQ(actions->Target().Host, "192.0.2.5");
  EXPECT_EQ(actions->Target().PCHost, "192.0.2.5");
  EXPECT_EQ(actions->Target().MACAddress, "00-11-22-33-44-55");
  EXPECT_EQ(actions->Target().DirectedBroadcast, "192.0.2.255");
  for (const char* button : {"gbRS", "gbRE", "gbWOL"})
    EXPECT_TRUE(Find<QWidget>(button)->isEnabled()) << button;
  FWindow->SetDevice(Device("10.0.0.9"));
  EXPECT_EQ(actions->Target().PCHost, "");
  EXPECT_EQ(actions->Target().DirectedBroadcast, "");
}

TEST_F(ExplorerWindowTest, WmiLogonsAreTheActiveTypedOneAloneElseTheEnabledStoredOnes) {
  auto* page = new TNotingPage();
  FWindow->SetPage(TExplorerWindow::Wmi, page);
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  using TLogons = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(page->WmiLogons, (TLogons{{"admin", "secret"}, {"ops", "wrong"}}));
  Find<QComboBox>("cbLogin")->setCurrentIndex(-1);
  Find<QComboBox>("cbLogin")->setEditText("carol");
  Find<QLineEdit>("ePwd")->setText("pw");
  QString shown;
  test::ConfirmNextMessageBox(shown);
  QTest::mouseClick(Find<QWidget>("Button1"), Qt::LeftButton);
  ASSERT_EQ(shown, "Advanced Device Explorer gained access to target machine.");
  FWindow->SetDevice(Device("192.0.2.5", "pc1"));
  EXPECT_EQ(page->WmiLogons, (TLogons{{"carol", "pw"}}));
}

TEST_F(ExplorerWindowTest, MergedRecordOfTheBoundDeviceRebindsIt) {
  TExplorerServices services;
  services.Readers.Shares = &FShares;
  services.NetApi = &FNetApi;
  TExplorerController controller({nullptr, nullptr, nullptr, &FPrefs, {}}, FTheme, services,
                                 nullptr);
  controller.DeviceMerged(Device("192.0.2.5", "early")); // no window yet: nothing happens
  EXPECT_EQ(controller.Window(), nullptr);
  const model::TNetObject first = Device("192.0.2.5", "old-name");
  controller.Open(&first);
  ASSERT_NE(controller.Window(), nullptr);
  EXPECT_EQ(controller.Window()->Device().Name, "old-name");
  controller.DeviceMerged(Device("192.0.2.99", "other"));
  EXPECT_EQ(controller.Window()->Device().Name, "old-name");
  controller.DeviceMerged(Device("192.0.2.5", "new-name"));
  EXPECT_EQ(controller.Window()->Device().Name, "new-name");
  // New settings: the login box lists the credentials anew and the enabled ones are tried.
  FPrefs.Creds = {{true, "carol", "pw", "", false}};
  controller.PrefsChanged();
  EXPECT_EQ(controller.Window()->findChild<QComboBox*>("cbLogin")->count(), 1);
  EXPECT_EQ(FLog.Entries().back(), "UseAdd 192.0.2.5 \\carol");
  EXPECT_TRUE(FPrefs.Creds[0].Activated);
  // Without a scan engine the dashboard's Refresh stays off.
  EXPECT_FALSE(controller.Window()->findChild<QWidget*>("gbRefreshDevice")->isEnabled());
}

TEST(ExplorerAccountsTest, GroupsAreReadOnlyWhenUsersCameBack) {
  test::TFakeAccountReader reader;
  explorer::TAccountsData data;
  reader.NoUsers = true;
  EXPECT_EQ(explorer::ReadAccounts(reader, "h", data), 0U);
  EXPECT_EQ(reader.Calls, (std::vector<std::string>{"users"}));

  reader.NoUsers = false;
  reader.Calls.clear();
  EXPECT_EQ(explorer::ReadAccounts(reader, "h", data), 0U);
  EXPECT_EQ(reader.Calls, (std::vector<std::string>{"users", "local groups", "global groups"}));
  EXPECT_EQ(data.UserLocalGroups["alice"],
            (std::vector<std::string>{"Administrators", "Remote Desktop Users"}));
  EXPECT_EQ(data.UserGlobalGroups.count("alice"), 0U); // a failed query adds nothing
  EXPECT_EQ(data.LocalGroupUsers["Administrators"], (std::vector<std::string>{"HOST\\alice"}));
}

} // namespace
} // namespace ostrel::gui
