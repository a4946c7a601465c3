#include "platform/linux/local/LogindSessionReader.h"

#include "FakeSystemBus.h"

#include <gtest/gtest.h>

namespace ostrel::platform::linux_os {
namespace {

using testing::FakeText;
using testing::TFakeSystemBus;

constexpr const char* kSessionPath = "/org/freedesktop/login1/session/";

void AddSession(TFakeSystemBus& fake, const std::string& id, const std::string& user,
                const std::string& seat, const std::map<std::string, std::string>& properties) {
  const std::string path = kSessionPath + std::string("_") + id;
  fake.Sessions.push_back({id, 1000, user, seat, path});
  for (const auto& [name, value] : properties)
    fake.Properties[path + "|org.freedesktop.login1.Session." + name] = FakeText(value);
}

TEST(LogindSessionReaderTest, ReadsSessionsWithTheirSeatStateAndClient) {
  TFakeSystemBus fake;
  // The console of seat0; an SSH login from an address; a closing one from a named host; one
  // whose properties are gone (it ended after the list was read).
  AddSession(fake, "3", "alice", "seat0",
             {{"State", "active"}, {"TTY", "tty2"}, {"RemoteHost", ""}});
  AddSession(fake, "12", "bob", "",
             {{"State", "online"}, {"TTY", "pts/1"}, {"RemoteHost", "192.0.2.5"}});
  AddSession(fake, "c4", "carol", "",
             {{"State", "closing"}, {"TTY", "pts/2"}, {"RemoteHost", "client.example"}});
  AddSession(fake, "15", "dave", "", {});
  AddSession(fake, "16", "erin", "", {{"State", "online"}, {"RemoteHost", "2001:db8::7"}});
  std::string why;
  if (!fake.Start(why))
    GTEST_SKIP() << "no private D-Bus daemon here: " << why;

  TLogindSessionReader reader(fake.Address(), std::chrono::seconds(10));
  os::TTerminalSessions sessions;
  ASSERT_EQ(reader.GetTerminalSessions("", sessions), 0U);
  ASSERT_EQ(sessions.size(), 4U);
  struct TExpected {
    std::uint32_t Id;
    std::string WinSta, Username, ClientName, ClientAddress;
    std::int32_t State;
  };
  const std::vector<TExpected> expected = {{3, "seat0", "alice", "", "", 0},
                                           {12, "pts/1", "bob", "", "192.0.2.5", 1},
                                           {0, "pts/2", "carol", "client.example", "", 4},
                                           {16, "", "erin", "", "2001:db8::7", 1}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].Username);
    EXPECT_EQ(sessions[i].ID, expected[i].Id);
    EXPECT_EQ(sessions[i].WinSta, expected[i].WinSta);
    EXPECT_EQ(sessions[i].Username, expected[i].Username);
    EXPECT_EQ(sessions[i].ClientName, expected[i].ClientName);
    EXPECT_EQ(sessions[i].ClientAddress, expected[i].ClientAddress);
    EXPECT_EQ(sessions[i].State, expected[i].State);
    EXPECT_EQ(sessions[i].ClientBuildNumber, 0);
  }
}

TEST(LogindSessionReaderTest, ReportsAMissingOrSilentLogindInBoundedTime) {
  os::TTerminalSessions sessions(1);
  TLogindSessionReader noBus("unix:path=/nonexistent/ostrel-bus", std::chrono::seconds(5));
  EXPECT_EQ(noBus.GetTerminalSessions("", sessions), 1722U);
  EXPECT_TRUE(sessions.empty());
  EXPECT_EQ(noBus.GetTerminalSessions("server1", sessions), 50U);

  TFakeSystemBus silent;
  silent.Hang = true;
  std::string why;
  if (!silent.Start(why))
    GTEST_SKIP() << "no private D-Bus daemon here: " << why;
  TLogindSessionReader impatient(silent.Address(), std::chrono::milliseconds(300));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(impatient.GetTerminalSessions("", sessions), 1460U);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
} // namespace ostrel::platform::linux_os
