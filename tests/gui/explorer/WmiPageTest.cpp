#include "gui/explorer/pages/WmiPage.h"

#include "core/remote/SystemMessage.h"
#include "gui/explorer/PageTestSupport.h"

#include <QComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel::gui {
namespace {

using test::WaitIdle;

class TFakeServices : public os::IWmiServices {
public:
  explicit TFakeServices(std::string user, std::vector<std::string>* queries)
      : FUser(std::move(user)), FQueries(queries) {}
  os::TInstances ExecQuery(const std::string& wql) override {
    FQueries->push_back(FUser + ":" + wql);
    if (wql.find("Bad") != std::string::npos)
      throw os::EWmiError("Invalid query");
    return {{{"Name", "BIOS 1"}, {"Version", "1.2"}}};
  }
  os::TInstances InstancesOf(const std::string& className) override {
    FQueries->push_back(FUser + ":class " + className);
    return {};
  }
  os::TInstanceProperties ExecMethod(const std::string&, const os::TInstanceProperties&,
                                     const std::string&,
                                     const std::vector<os::TMethodArgument>&) override {
    return {};
  }

private:
  std::string FUser;
  std::vector<std::string>* FQueries;
};

// Accepts the users listed in Accepted ("" is the current user).
class TFakeLocator : public os::IWmiLocator {
public:
  std::vector<std::string> Accepted;
  std::mutex Lock;
  std::vector<std::string> Attempts; // "machine/user/password"
  std::vector<std::string> Queries;  // "user:query"

  std::unique_ptr<os::IWmiServices> ConnectServer(const std::string& machine,
                                                  const std::string& user,
                                                  const std::string& password,
                                                  const std::string& nameSpace) override {
    std::lock_guard lock(Lock);
    EXPECT_EQ(nameSpace, "root\\CIMV2");
    Attempts.push_back(machine + "/" + user + "/" + password);
    if (std::find(Accepted.begin(), Accepted.end(), user) == Accepted.end())
      throw os::EWmiError("Access denied");
    return std::make_unique<TFakeServices>(user, &Queries);
  }
};

class TWmiPageTest : public testing::Test {
protected:
  TFakeLocator FLocator;
  TWmiPage FPage{&FLocator};

  void Run(const TExplorerTarget& target, const QString& query) {
    FPage.Bind(target);
    FPage.QueryBox().setEditText(query);
    FPage.Execute();
    ASSERT_TRUE(WaitIdle(FPage));
  }
  static TExplorerTarget Windows(std::vector<std::pair<std::string, std::string>> logons = {}) {
    return {"10.0.0.5", "10.0.0.5", "PC5", std::move(logons)};
  }
};

TEST(TWmiPagePresetsTest, SeventeenQueriesInOrder) {
  TWmiPage page(nullptr);
  const QStringList presets = TWmiPage::PresetQueries();
  ASSERT_EQ(presets.size(), 17);
  EXPECT_EQ(presets.front(), "select Name, Version from Win32_BIOS");
  EXPECT_EQ(presets[8], "select Description,FixComments,HotFixID,ServicePackInEffect,InstalledOn "
                        "from Win32_QuickFixEngineering where HotfixID<>'File 1'");
  EXPECT_EQ(presets.back(), "select * from Win32_PhysicalMemory");
  EXPECT_EQ(page.QueryBox().count(), 17);
  EXPECT_TRUE(page.QueryBox().isEditable());
  EXPECT_EQ(page.QueryBox().maxVisibleItems(), 20);
}

TEST_F(TWmiPageTest, ResultShowsIndexColumnAndTheObjectsProperties) {
  FLocator.Accepted = {""};
  Run(Windows(), "select Name, Version from Win32_BIOS");
  const QTreeWidget& list = FPage.List();
  ASSERT_EQ(list.columnCount(), 3);
  EXPECT_EQ(list.headerItem()->text(0), "#");
  EXPECT_EQ(list.headerItem()->text(2), "Version");
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(list.topLevelItem(0)->text(0), "0");
  EXPECT_EQ(list.topLevelItem(0)->text(1), "BIOS 1");
  EXPECT_EQ(FPage.Status(), "1 item(s)");

  test::TTempFile file("WMIList.csv");
  QString error;
  ASSERT_TRUE(FPage.Export(file.Name(), error));
  EXPECT_EQ(file.Text(), "#;Name;Version\r\n0;BIOS 1;1.2\r\n");
}

TEST_F(TWmiPageTest, ConnectsAsTheCurrentUserThenWithEachLogonInOrder) {
  const struct {
    const char* Name;
    std::vector<std::string> Accepted;
    std::vector<std::string> Attempts;
    const char* QueriedAs; // nullptr: nothing connected
  } cases[] = {
      {"current user", {"", "alice"}, {"10.0.0.5//"}, ""},
      {"second logon", {"bob"}, {"10.0.0.5//", "10.0.0.5/alice/a1", "10.0.0.5/bob/b2"}, "bob"},
      {"none accepted", {}, {"10.0.0.5//", "10.0.0.5/alice/a1", "10.0.0.5/bob/b2"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FLocator.Accepted = c.Accepted;
    FLocator.Attempts.clear();
    FLocator.Queries.clear();
    Run(Windows({{"alice", "a1"}, {"bob", "b2"}}), "select Name from Win32_BIOS");
    EXPECT_EQ(FLocator.Attempts, c.Attempts);
    if (c.QueriedAs == nullptr) {
      EXPECT_TRUE(FLocator.Queries.empty());
      EXPECT_EQ(FPage.Status().toStdString(), remote::SystemMessageText(5));
      EXPECT_EQ(FPage.List().topLevelItemCount(), 0);
    } else {
      EXPECT_EQ(FLocator.Queries, std::vector<std::string>{std::string(c.QueriedAs) +
                                                           ":select Name from Win32_BIOS"});
    }
  }
}

TEST_F(TWmiPageTest, TextNotStartingWithSelectListsThatClass) {
  FLocator.Accepted = {""};
  Run(Windows(), "Win32_BIOS");
  EXPECT_EQ(FLocator.Queries, std::vector<std::string>{":class Win32_BIOS"});
  EXPECT_EQ(FPage.Status(), "0 item(s)");
}

TEST_F(TWmiPageTest, FailedQuerySaysWhy) {
  FLocator.Accepted = {""};
  Run(Windows(), "select Bad from Win32_BIOS");
  EXPECT_EQ(FPage.Status(), "0 item(s): Invalid query");
  EXPECT_EQ(FPage.List().topLevelItemCount(), 0);
}

TEST_F(TWmiPageTest, ThisLinuxMachineIsNotQueried) {
  FLocator.Accepted = {""};
  Run({"192.168.1.2", "", "HERE", {}}, "select Name, Version from Win32_BIOS");
  EXPECT_TRUE(FLocator.Attempts.empty());
  EXPECT_EQ(FPage.Status(), TWmiPage::NoWmiHereText());
}

} // namespace
} // namespace ostrel::gui
