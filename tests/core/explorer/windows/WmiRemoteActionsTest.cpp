#include "core/explorer/windows/WmiRemoteActions.h"

#include "core/explorer/windows/FakeWmi.h"

#include <gtest/gtest.h>

namespace ostrel::explorer::windows {
namespace {

using test::TFakeWmiHost;
using test::TFakeWmiLocator;

TEST(WmiRemoteActionsTest, ExecuteCreatesTheProcessWithAStartupInstanceAndTheGivenLogon) {
  TFakeWmiHost host;
  host.Method = [](const test::TMethodCall&) {
    return os::TInstanceProperties{{"ProcessId", "4242"}, {"ReturnValue", "0"}};
  };
  TFakeWmiLocator locator(host);
  TWmiRemoteActions actions(locator);
  EXPECT_EQ(actions.Execute("pc7", "CORP\\admin", "pw", "notepad.exe C:\\a b.txt"), 4242U);
  EXPECT_EQ(host.Connections, std::vector<std::string>{"pc7|CORP\\admin|pw|root\\CIMV2"});
  ASSERT_EQ(host.Calls.size(), 1U);
  const auto& call = host.Calls.front();
  EXPECT_EQ(call.ClassName, "Win32_Process");
  EXPECT_TRUE(call.Keys.empty());
  EXPECT_EQ(call.Method, "Create");
  ASSERT_EQ(call.Arguments.size(), 2U);
  EXPECT_EQ(call.Arguments[0],
            (os::TMethodArgument{"CommandLine", "notepad.exe C:\\a b.txt", {}, {}}));
  EXPECT_EQ(call.Arguments[1].Name, "ProcessStartupInformation");
  EXPECT_EQ(call.Arguments[1].EmbeddedClass, "Win32_ProcessStartup");
  EXPECT_EQ(
      call.Arguments[1].Embedded,
      (os::TInstanceProperties{{"ShowWindow", "10"}, {"WinstationDesktop", "Winsta0\\default"}}));
}

TEST(WmiRemoteActionsTest, ExecuteFailuresRaiseWithTheirMeaning) {
  struct TCase {
    const char* ReturnValue;
    const char* Text;
  };
  const TCase cases[] = {
      {"2", "pc7 did not start the program: Access denied (2)."},
      {"3", "pc7 did not start the program: Insufficient privilege (3)."},
      {"8", "pc7 did not start the program: Unknown failure (8)."},
      {"9", "pc7 did not start the program: Path not found (9)."},
      {"21", "pc7 did not start the program: Invalid parameter (21)."},
      {"77", "pc7 did not start the program: Unknown error (77)."},
      {"NULL", "The host's answer to Create holds no result."},
  };
  for (const auto& c : cases) {
    TFakeWmiHost host;
    host.Method = [&](const test::TMethodCall&) {
      return os::TInstanceProperties{{"ProcessId", "NULL"}, {"ReturnValue", c.ReturnValue}};
    };
    TFakeWmiLocator locator(host);
    TWmiRemoteActions actions(locator);
    try {
      (void)actions.Execute("pc7", "", "", "x.exe");
      ADD_FAILURE() << c.ReturnValue << " reported success";
    } catch (const os::EWmiError& error) {
      EXPECT_STREQ(error.what(), c.Text);
    }
  }
}

TEST(WmiRemoteActionsTest, ExecuteRefusesAnEmptyCommandOrHostAndPassesConnectFailuresOn) {
  TFakeWmiHost host;
  TFakeWmiLocator locator(host);
  TWmiRemoteActions actions(locator);
  EXPECT_THROW((void)actions.Execute("pc7", "", "", "  "), os::EWmiError);
  EXPECT_THROW((void)actions.Execute("", "", "", "x.exe"), os::EWmiError);
  EXPECT_TRUE(host.Connections.empty());
  host.Connect = [] { throw os::EWmiAccessDenied("The host refused the logon."); };
  EXPECT_THROW((void)actions.Execute("pc7", "u", "p", "x.exe"), os::EWmiAccessDenied);
}

TEST(WmiRemoteActionsTest, ShutdownCallsTheOperatingSystemInstance) {
  struct TCase {
    os::TShutdownRequest Request;
    const char* Method;
    std::vector<os::TMethodArgument> Arguments;
  };
  const TCase cases[] = {
      {{"", 0, false, false}, "Win32Shutdown", {{"Flags", "1", {}, {}}}},
      {{"", 0, true, true}, "Win32Shutdown", {{"Flags", "6", {}, {}}}},
      {{"", 0, true, false}, "Win32Shutdown", {{"Flags", "5", {}, {}}}},
      {{"Saving the world", 20, false, true},
       "Win32ShutdownTracker",
       {{"Timeout", "20", {}, {}},
        {"Comment", "Saving the world", {}, {}},
        {"ReasonCode", "0", {}, {}},
        {"Flags", "2", {}, {}}}},
      {{"", 30, false, false},
       "Win32ShutdownTracker",
       {{"Timeout", "30", {}, {}},
        {"Comment", "", {}, {}},
        {"ReasonCode", "0", {}, {}},
        {"Flags", "1", {}, {}}}},
  };
  const std::string osName = "Microsoft Windows 10 Pro|C:\\WINDOWS|\\Device\\Harddisk0\\Partition2";
  for (const auto& c : cases) {
    TFakeWmiHost host;
    host.Answers["SELECT Name FROM Win32_OperatingSystem"] = {{{"Name", osName}}};
    host.Method = [](const test::TMethodCall&) {
      return os::TInstanceProperties{{"ReturnValue", "0"}};
    };
    TFakeWmiLocator locator(host);
    TWmiRemoteActions actions(locator);
    actions.Shutdown("pc7", "admin", "pw", c.Request);
    ASSERT_EQ(host.Calls.size(), 1U) << c.Method;
    EXPECT_EQ(host.Calls[0].ClassName, "Win32_OperatingSystem");
    EXPECT_EQ(host.Calls[0].Keys, (os::TInstanceProperties{{"Name", osName}}));
    EXPECT_EQ(host.Calls[0].Method, c.Method);
    EXPECT_EQ(host.Calls[0].Arguments, c.Arguments) << c.Method;
    EXPECT_EQ(host.Connections, std::vector<std::string>{"pc7|admin|pw|root\\CIMV2"});
  }
}

TEST(WmiRemoteActionsTest, ARefusedShutdownRaisesItsReason) {
  TFakeWmiHost host;
  host.Answers["SELECT Name FROM Win32_OperatingSystem"] = {{{"Name", "W|C:|D"}}};
  host.Method = [](const test::TMethodCall&) {
    return os::TInstanceProperties{{"ReturnValue", "5"}};
  };
  TFakeWmiLocator locator(host);
  TWmiRemoteActions actions(locator);
  try {
    actions.Shutdown("pc7", "", "", {"", 0, false, true});
    ADD_FAILURE() << "a refused restart reported success";
  } catch (const os::EWmiError& error) {
    EXPECT_STREQ(error.what(), "pc7 refused to restart: Access is denied.");
  }
  host.Answers["SELECT Name FROM Win32_OperatingSystem"] = {};
  EXPECT_THROW(actions.Shutdown("pc7", "", "", {}), os::EWmiError);
}

} // namespace
} // namespace ostrel::explorer::windows
