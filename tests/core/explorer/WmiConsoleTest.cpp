#include "core/explorer/WmiConsole.h"
#include "core/remote/SystemMessage.h"
#include "support/WmiTableFake.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

struct TConsoleTest : ::testing::Test {
  ostrel::test::TWmiTable Host;
  ostrel::test::TWmiTableLocator Locator{Host};
  model::TCred Typed;
  model::TCreds Stored;

  TConsoleTest() {
    Host.Classes["Win32_BIOS"] = {{{"Name", "BIOS 1.2"}, {"Version", "LENOVO - 1"}}};
    Stored = {{true, "first", "p1", "", false},
              {false, "disabled", "p2", "", false},
              {true, "second", "p3", "", false}};
  }
};

TEST_F(TConsoleTest, ConnectsWithTheCallersRightsThenTheActiveTypedCredentialOnly) {
  struct TCase {
    const char* Name;
    std::set<std::string> Accepted;
    bool TypedActive;
    std::vector<std::string> Tried;
    bool Connected;
  };
  const TCase cases[] = {
      {"own rights", {""}, false, {""}, true},
      {"the stored credentials in order, enabled only",
       {"second"},
       false,
       {"", "first", "second"},
       true},
      {"the first stored one that works", {"first", "second"}, false, {"", "first"}, true},
      {"the active typed credential", {"typed"}, true, {"", "typed"}, true},
      {"a failing typed credential ends the tries", {"first"}, true, {"", "typed"}, false},
      {"nothing works", {}, false, {"", "first", "second"}, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    Host.Users.clear();
    Host.AcceptedUsers = test.Accepted;
    Typed = {false, "typed", "pw", "", test.TypedActive};
    const auto result =
        RunWmiConsole(Locator, "pc7", "select Name, Version from Win32_BIOS", Typed, Stored);
    EXPECT_EQ(Host.Users, test.Tried);
    EXPECT_EQ(result.Connected, test.Connected);
    if (test.Connected) {
      EXPECT_EQ(result.Status, 0U);
      EXPECT_EQ(result.User, test.Tried.back());
      EXPECT_EQ(result.Instances.size(), 1U);
      EXPECT_EQ(WmiConsoleStatusText(result), "1 item(s)");
    } else {
      EXPECT_EQ(result.Status, 5U);
      EXPECT_TRUE(result.Instances.empty());
      EXPECT_EQ(WmiConsoleStatusText(result), remote::SystemMessageText(5));
    }
  }
}

TEST_F(TConsoleTest, BareClassNamesListInstancesAndFailingQueriesGiveNoObjects) {
  struct TCase {
    const char* Query;
    std::size_t Objects;
  };
  const TCase cases[] = {
      {"Win32_BIOS", 1},
      {"SELECT * FROM Win32_BIOS", 1},
      {" select * from Win32_BIOS", 0}, // taken as a class name, which fails
      {"select * from Win32_Nothing", 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Query);
    const auto result = RunWmiConsole(Locator, "pc7", test.Query, Typed, Stored);
    EXPECT_TRUE(result.Connected);
    EXPECT_EQ(result.Instances.size(), test.Objects);
    EXPECT_EQ(WmiConsoleStatusText(result), std::to_string(test.Objects) + " item(s)");
  }
}

TEST(WmiConsolePresets, AreTheSeventeenQueriesInOrder) {
  EXPECT_EQ(kWmiPresetQueries.front(), "select Name, Version from Win32_BIOS");
  EXPECT_EQ(kWmiPresetQueries[5],
            "select Caption,Description,MACAddress,IPAddress,IPSubnet,DHCPServer from "
            "Win32_NetworkAdapterConfiguration where IPEnabled=True");
  EXPECT_EQ(kWmiPresetQueries[8],
            "select Description,FixComments,HotFixID,ServicePackInEffect,InstalledOn from "
            "Win32_QuickFixEngineering where HotfixID<>'File 1'");
  EXPECT_EQ(kWmiPresetQueries.back(), "select * from Win32_PhysicalMemory");
}

} // namespace
} // namespace ostrel::explorer
