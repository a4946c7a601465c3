#include "core/explorer/windows/ShareReader.h"

#include "ScriptedNetApi.h"
#include "core/explorer/windows/ShareEnumeration.h"
#include "core/remote/FakeDeepServices.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

using test::TScriptedNetApi;
using Strings = std::vector<std::string>;

TEST(ShareReaderTest, SharesOfEveryRoundWithTheirTypesReducedToFourBits) {
  TScriptedNetApi api;
  api.Shares = {{234, {{"ADMIN$", 0x80000000, "Remote Admin"}, {"C$", 0x80000000, "Default"}}, 7},
                {0, {{"IPC$", 0x80000003, "Remote IPC"}, {"Laser", 1, "Print queue"}}, 0}};
  TWindowsShareReader reader(api, nullptr);
  os::TSharedResources shares = {{"stale", "", 9}};
  ASSERT_EQ(reader.GetSharedResources("10.0.0.5", shares), 0U);
  const os::TSharedResources expected = {{"ADMIN$", "Remote Admin", 0},
                                         {"C$", "Default", 0},
                                         {"IPC$", "Remote IPC", 3},
                                         {"Laser", "Print queue", 1}};
  EXPECT_EQ(shares, expected);
  // The second round resumes where the server said, not at a count of its own.
  EXPECT_EQ(api.Calls, (Strings{"ShareEnum \\\\10.0.0.5 0", "ShareEnum \\\\10.0.0.5 7"}));
}

TEST(ShareReaderTest, EnumerationEndings) {
  struct TCase {
    const char* Name;
    test::TScript<os::TShareInfo1> Rounds;
    std::uint32_t Status;
    std::size_t Kept;
  };
  const TCase cases[] = {
      {"denied at once", {{5, {}, 0}}, 5, 0},
      {"failure after a more-data round keeps what was read",
       {{234, {{"a", 0, ""}, {"b", 0, ""}}, 2}, {53, {}, 0}},
       53,
       2},
      {"a more-data round without entries cannot loop",
       {{234, {{"a", 0, ""}}, 1}, {234, {}, 1}},
       234,
       1},
      {"an empty list is a success", {{0, {}, 0}}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedNetApi api;
    api.Shares = c.Rounds;
    TWindowsShareReader reader(api, nullptr);
    os::TSharedResources shares;
    EXPECT_EQ(reader.GetSharedResources("host", shares), c.Status);
    EXPECT_EQ(shares.size(), c.Kept);
    EXPECT_TRUE(api.Shares.empty()) << "every scripted round was asked for";
  }
}

TEST(ShareReaderTest, ServerNamesOfHostTexts) {
  EXPECT_EQ(NetServerName(""), "\\\\.");
  EXPECT_EQ(NetServerName("PC01"), "\\\\PC01");
  EXPECT_EQ(NetServerName(std::string(300, 'h')), "\\\\" + std::string(255, 'h'));
}

TEST(ShareReaderTest, OpenFilesAndClosingOne) {
  TScriptedNetApi api;
  api.Files = {{0, {{42, 0x13, 2, "C:\\data\\report.docx", "jsmith"}}, 0}};
  TWindowsShareReader reader(api, nullptr);
  os::TOpenFiles files;
  ASSERT_EQ(reader.GetOpenFiles("", files), 0U);
  ASSERT_EQ(files.size(), 1U);
  EXPECT_EQ(files[0].ID, 42U);
  EXPECT_EQ(files[0].Mode, 0x13U);
  EXPECT_EQ(files[0].Locks, 2U);
  EXPECT_EQ(files[0].Name, "C:\\data\\report.docx");
  EXPECT_EQ(files[0].UserName, "jsmith");
  EXPECT_EQ(files[0].Sharename, "");

  api.CloseStatus = 2314; // the file is no longer open
  EXPECT_EQ(reader.CloseFile("pc", 42), 2314U);
  EXPECT_EQ(api.Calls.back(), "FileClose \\\\pc 42");
}

TEST(ShareReaderTest, SessionsFromWmi) {
  remote::test::TCallLog log;
  remote::test::TFakeWmiLocator wmi(log);
  wmi.AcceptedUsers = {""};
  const char* query = "SELECT * FROM Win32_ServerSession";
  wmi.Data.Results[query] = {
      {{"ComputerName", "10.0.0.9"},
       {"UserName", "jsmith"},
       {"ClientType", "Windows 10 Pro 19045"},
       {"ResourcesOpened", "3"},
       {"ActiveTime", "93600"},
       {"IdleTime", "90"},
       {"SessionType", "0"},
       {"TransportName", "\\Device\\NetbiosSmb"}},
      {{"ComputerName", "10.0.0.10"}, {"UserName", "Guest"}, {"SessionType", "1"}}};
  TScriptedNetApi api;
  TWindowsShareReader reader(api, &wmi);
  os::TSessions sessions;
  ASSERT_EQ(reader.GetSessions("srv", sessions), 0U);
  ASSERT_EQ(sessions.size(), 2U);
  EXPECT_EQ(sessions[0], (os::TSessionRecord{"10.0.0.9", "jsmith", "Windows 10 Pro 19045", 3, 93600,
                                             90, false, "\\Device\\NetbiosSmb"}));
  EXPECT_TRUE(sessions[1].Guest);
  EXPECT_EQ(sessions[1].OpenFiles, 0U);
  EXPECT_EQ(log.Entries().front(), "WMIConnect srv  root\\CIMV2");

  wmi.Data.Failing = {query};
  EXPECT_EQ(reader.GetSessions("srv", sessions), kWmiUnavailable);
  EXPECT_TRUE(sessions.empty());
  wmi.AcceptedUsers.clear();
  EXPECT_EQ(reader.GetSessions("srv", sessions), kWmiUnavailable);
  TWindowsShareReader withoutWmi(api, nullptr);
  EXPECT_EQ(withoutWmi.GetSessions("srv", sessions), os::kNetCallNotSupported);
}

} // namespace
} // namespace ostrel::explorer
