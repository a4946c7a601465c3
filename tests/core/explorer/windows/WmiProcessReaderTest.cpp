#include "core/explorer/windows/WmiProcessReader.h"

#include "core/explorer/windows/FakeWmi.h"

#include <gtest/gtest.h>

namespace ostrel::explorer::windows {
namespace {

using test::TFakeWmiHost;
using test::TFakeWmiLocator;

constexpr const char* kQuery =
    "SELECT ProcessId, SessionId, Name, ThreadCount, WorkingSetSize FROM Win32_Process";

os::TInstanceProperties Process(const char* pid, const char* session, const char* name) {
  return {{"Name", name},
          {"ProcessId", pid},
          {"SessionId", session},
          {"ThreadCount", "7"},
          {"WorkingSetSize", "5368709120"}};
}

os::TInstanceProperties Link(const std::string& antecedent, const std::string& dependent) {
  return {{"Antecedent", antecedent}, {"Dependent", dependent}};
}

// A host whose logon sessions name the owners of processes 4, 812 and 3000; 2000 and 2001 are only
// known to GetOwner / GetOwnerSid.
TFakeWmiHost MakeHost() {
  TFakeWmiHost host;
  host.Answers[kQuery] = {Process("0", "0", "System Idle Process"),
                          Process("4", "0", "System"),
                          Process("812", "2", "explorer.exe"),
                          Process("2000", "2", "a.exe"),
                          Process("2001", "2", "b.exe"),
                          Process("3000", "3", "c.exe")};
  host.Answers["Win32_LoggedOnUser"] = {
      Link("root\\cimv2:Win32_Account.Domain=\"NT AUTHORITY\",Name=\"SYSTEM\"",
           "root\\cimv2:Win32_LogonSession.LogonId=999"),
      Link("\\\\PC7\\root\\cimv2:Win32_Account.Domain=\"CORP\",Name=\"alice\"",
           "root\\cimv2:Win32_LogonSession.LogonId=\"4711\""),
      Link("Win32_SID.SID=\"S-1-5-21-9-9-9-1104\"", "Win32_LogonSession.LogonId=\"66\"")};
  host.Answers["Win32_SessionProcess"] = {
      Link("root\\cimv2:Win32_LogonSession.LogonId=999", "root\\cimv2:Win32_Process.Handle=4"),
      Link("root\\cimv2:Win32_LogonSession.LogonId=4711", "root\\cimv2:Win32_Process.Handle=812"),
      Link("root\\cimv2:Win32_LogonSession.LogonId=66", "root\\cimv2:Win32_Process.Handle=3000"),
      Link("not a path", "root\\cimv2:Win32_Process.Handle=2000")};
  host.Method = [](const test::TMethodCall& call) -> os::TInstanceProperties {
    const std::string pid = call.Keys.front().Value;
    if (call.Method == "GetOwner")
      return pid == "2000" ? os::TInstanceProperties{{"Domain", "CORP"},
                                                     {"ReturnValue", "0"},
                                                     {"User", "bob"}}
                           : os::TInstanceProperties{
                                 {"Domain", "NULL"}, {"ReturnValue", "2"}, {"User", "NULL"}};
    return {{"ReturnValue", "0"}, {"Sid", "S-1-5-21-1-2-3-1001"}};
  };
  return host;
}

TEST(WmiProcessReaderTest, ProcessesCarryTheirSessionCountersAndOwnerWithoutDomain) {
  auto host = MakeHost();
  TFakeWmiLocator locator(host);
  TWmiProcessReader reader(locator);
  os::TProcList processes;
  ASSERT_EQ(reader.GetProcesses("pc7", processes), 0U);
  ASSERT_EQ(processes.size(), 6U);
  EXPECT_EQ(processes[5].Username, "S-1-5-21-9-9-9-1104"); // an account known only by its SID
  EXPECT_EQ(processes[0], (os::TProcRecord{0, 0, "System Idle Process", "", 7, 5368709120ULL}));
  EXPECT_EQ(processes[1].Username, "SYSTEM");
  EXPECT_EQ(processes[2].Username, "alice");
  EXPECT_EQ(processes[2].SID, 2U);
  EXPECT_EQ(processes[3].Username, "bob");
  EXPECT_EQ(processes[4].Username, "S-1-5-21-1-2-3-1001");
  // Only the processes the associations left unknown were asked one by one; never the idle one.
  std::vector<std::string> asked;
  for (const auto& call : host.Calls) {
    EXPECT_EQ(call.ClassName, "Win32_Process");
    asked.push_back(call.Method + " " + call.Keys.at(0).Name + "=" + call.Keys.at(0).Value);
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"GetOwner Handle=2000", "GetOwner Handle=2001",
                                             "GetOwnerSid Handle=2001"}));
}

TEST(WmiProcessReaderTest, OwnerCallsStopWhenTheBudgetIsSpent) {
  auto host = MakeHost();
  TFakeWmiLocator locator(host);
  TWmiProcessReader reader(locator, {1, std::chrono::seconds(60)});
  os::TProcList processes;
  ASSERT_EQ(reader.GetProcesses("pc7", processes), 0U);
  EXPECT_EQ(host.Calls.size(), 1U);
  EXPECT_EQ(processes[3].Username, "bob");
  EXPECT_EQ(processes[4].Username, "");

  auto timed = MakeHost();
  TFakeWmiLocator timedLocator(timed);
  TWmiProcessReader spent(timedLocator, {100, std::chrono::milliseconds(0)});
  ASSERT_EQ(spent.GetProcesses("pc7", processes), 0U);
  EXPECT_TRUE(timed.Calls.empty());
  EXPECT_EQ(processes[2].Username, "alice"); // the associations still count
}

TEST(WmiProcessReaderTest, MissingAssociationsStillListProcesses) {
  auto host = MakeHost();
  host.Answers.erase("Win32_LoggedOnUser");
  host.Answers.erase("Win32_SessionProcess");
  host.Method = {};
  TFakeWmiLocator locator(host);
  TWmiProcessReader reader(locator);
  os::TProcList processes;
  ASSERT_EQ(reader.GetProcesses("pc7", processes), 0U);
  ASSERT_EQ(processes.size(), 6U);
  for (const auto& process : processes)
    EXPECT_EQ(process.Username, "");
}

TEST(WmiProcessReaderTest, AFailedQueryIsAStatusAndNoList) {
  TFakeWmiHost host;
  host.Connect = [] { throw os::EWmiAccessDenied("denied"); };
  TFakeWmiLocator locator(host);
  TWmiProcessReader reader(locator);
  os::TProcList processes(1);
  EXPECT_EQ(reader.GetProcesses("pc7", processes), 5U);
  EXPECT_TRUE(processes.empty());
}

} // namespace
} // namespace ostrel::explorer::windows
