#include "core/explorer/windows/WmiTerminalSessionReader.h"

#include "core/explorer/windows/FakeWmi.h"

#include <gtest/gtest.h>

namespace ostrel::explorer::windows {
namespace {

using test::TFakeWmiHost;
using test::TFakeWmiLocator;

constexpr const char* kLogons = "SELECT LogonId, LogonType FROM Win32_LogonSession WHERE "
                                "LogonType = 2 OR LogonType = 10 OR LogonType = 11";
constexpr const char* kProcesses = "SELECT ProcessId, SessionId FROM Win32_Process";

os::TInstanceProperties Link(const std::string& antecedent, const std::string& dependent) {
  return {{"Antecedent", antecedent}, {"Dependent", dependent}};
}

std::string Account(const char* domain, const char* name) {
  return std::string("root\\cimv2:Win32_Account.Domain=\"") + domain + "\",Name=\"" + name + "\"";
}

std::string Logon(const char* id) {
  return std::string("root\\cimv2:Win32_LogonSession.LogonId=\"") + id + "\"";
}

std::string ProcessPath(const char* pid) {
  return std::string("root\\cimv2:Win32_Process.Handle=\"") + pid + "\"";
}

// Session 1: the console user alice (plus the desktop window manager's own logon); session 3:
// bob over remote desktop; 555 is a logon left over after a logoff; 999 is the system's.
TFakeWmiHost MakeHost() {
  TFakeWmiHost host;
  host.Answers[kLogons] = {{{"LogonId", "100"}, {"LogonType", "2"}},
                           {{"LogonId", "101"}, {"LogonType", "2"}},
                           {{"LogonId", "300"}, {"LogonType", "10"}},
                           {{"LogonId", "555"}, {"LogonType", "11"}}};
  host.Answers[kProcesses] = {{{"ProcessId", "4"}, {"SessionId", "0"}},
                              {{"ProcessId", "900"}, {"SessionId", "1"}},
                              {{"ProcessId", "901"}, {"SessionId", "1"}},
                              {{"ProcessId", "3000"}, {"SessionId", "3"}},
                              {{"ProcessId", "3001"}, {"SessionId", "3"}}};
  host.Answers["Win32_LoggedOnUser"] = {Link(Account("NT AUTHORITY", "SYSTEM"), Logon("999")),
                                        Link(Account("Window Manager", "DWM-1"), Logon("101")),
                                        Link(Account("CORP", "alice"), Logon("100")),
                                        Link(Account("CORP", "bob"), Logon("300")),
                                        Link(Account("CORP", "carol"), Logon("555"))};
  host.Answers["Win32_SessionProcess"] = {
      Link(Logon("999"), ProcessPath("4")), Link(Logon("101"), ProcessPath("900")),
      Link(Logon("100"), ProcessPath("901")), Link(Logon("300"), ProcessPath("3000")),
      Link(Logon("300"), ProcessPath("3001"))};
  return host;
}

TEST(WmiTerminalSessionReaderTest, InteractiveLogonsWithProcessesBecomeSessions) {
  auto host = MakeHost();
  TFakeWmiLocator locator(host);
  TWmiTerminalSessionReader reader(locator);
  os::TTerminalSessions sessions(1);
  ASSERT_EQ(reader.GetTerminalSessions("pc7", sessions), 0U);
  os::TTerminalSessionRecord console;
  console.ID = 1;
  console.WinSta = "Console";
  console.Username = "alice";
  os::TTerminalSessionRecord remote;
  remote.ID = 3;
  remote.WinSta = "RDP-Tcp";
  remote.Username = "bob";
  EXPECT_EQ(sessions, (os::TTerminalSessions{console, remote}));
}

TEST(WmiTerminalSessionReaderTest, NoInteractiveLogonIsAnEmptyListAndAFailureAStatus) {
  auto host = MakeHost();
  host.Answers[kLogons] = {};
  TFakeWmiLocator locator(host);
  TWmiTerminalSessionReader reader(locator);
  os::TTerminalSessions sessions(1);
  EXPECT_EQ(reader.GetTerminalSessions("pc7", sessions), 0U);
  EXPECT_TRUE(sessions.empty());

  host.Answers.erase(kLogons);
  sessions.assign(1, {});
  EXPECT_EQ(reader.GetTerminalSessions("pc7", sessions), 50U);
  EXPECT_TRUE(sessions.empty());
}

} // namespace
} // namespace ostrel::explorer::windows
