#include "platform/linux/local/LocalAccountReader.h"
#include "CommandOutput.h"

#include "platform/linux/local/LocalFiles.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <utmp.h>

namespace ostrel::platform::linux_os {
namespace {

std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::istringstream stream(line);
  std::string field;
  while (std::getline(stream, field, separator))
    fields.push_back(field);
  if (!line.empty() && line.back() == separator)
    fields.emplace_back();
  return fields;
}

TEST(LocalAccountReaderTest, UsersAndGroupsAgreeWithGetent) {
  TLocalAccountReader reader("/nonexistent/lastlog");
  std::vector<os::TUserInfo> users;
  ASSERT_EQ(reader.GetUsers("", users), 0U);
  std::map<std::string, os::TUserInfo> byName;
  for (const auto& user : users)
    byName[user.Name] = user;

  std::istringstream passwd(testing::CommandOutput("getent passwd"));
  std::string line;
  std::size_t count = 0;
  while (std::getline(passwd, line)) {
    const auto fields = Fields(line, ':'); // name:x:uid:gid:gecos:home:shell
    ASSERT_GE(fields.size(), 7U) << line;
    SCOPED_TRACE(fields[0]);
    ++count;
    const auto user = byName.find(fields[0]);
    ASSERT_NE(user, byName.end());
    EXPECT_EQ(user->second.Sid, "uid=" + fields[2]);
    EXPECT_EQ(user->second.FullName, fields[4].substr(0, fields[4].find(',')));
    EXPECT_EQ(user->second.SidType, 1U);
    EXPECT_EQ(user->second.Domain, LocalHostName());
    EXPECT_EQ(user->second.LastLogon, model::TDateTime{});
  }
  EXPECT_EQ(users.size(), count);
  ASSERT_TRUE(byName.count("root"));

  std::vector<os::TGroupInfo> groups;
  ASSERT_EQ(reader.GetLocalGroups("", groups), 0U);
  std::map<std::string, std::string> groupSids;
  for (const auto& group : groups) {
    EXPECT_EQ(group.SidType, 4U);
    groupSids[group.Name] = group.Sid;
  }
  std::istringstream groupLines(testing::CommandOutput("getent group"));
  std::map<std::string, std::string> expected;
  while (std::getline(groupLines, line)) {
    const auto fields = Fields(line, ':');
    ASSERT_GE(fields.size(), 3U) << line;
    expected[fields[0]] = "gid=" + fields[2];
  }
  EXPECT_EQ(groupSids, expected);
  EXPECT_EQ(reader.GetGlobalGroups("", groups), 0U);
  EXPECT_TRUE(groups.empty());
}

TEST(LocalAccountReaderTest, MembershipsAgreeWithId) {
  TLocalAccountReader reader;
  std::vector<std::string> groups;
  ASSERT_EQ(reader.GetUserLocalGroups("", "root", groups), 0U);
  std::istringstream names(testing::CommandOutput("id -Gn root"));
  std::vector<std::string> expected;
  for (std::string name; names >> name;)
    expected.push_back(name);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(groups.front(), expected.front()); // the primary group first
  std::sort(groups.begin(), groups.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(groups, expected);

  // root is in its primary group although the group lists no members.
  std::vector<std::string> members;
  ASSERT_EQ(
      reader.GetLocalGroupUsers("", expected.front() == "root" ? "root" : groups.front(), members),
      0U);
  EXPECT_NE(std::find(members.begin(), members.end(), LocalHostName() + "\\root"), members.end());

  EXPECT_EQ(reader.GetUserGlobalGroups("", "root", groups), 0U);
  EXPECT_TRUE(groups.empty());
}

TEST(LocalAccountReaderTest, UnknownNamesAndRemoteHostsAreErrors) {
  TLocalAccountReader reader;
  std::vector<std::string> names = {"stale"};
  EXPECT_EQ(reader.GetUserLocalGroups("", "no-such-user-ostrel", names), 2221U);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(reader.GetLocalGroupUsers("", "no-such-group-ostrel", names), 2220U);
  EXPECT_EQ(reader.GetGlobalGroupUsers("", "root", names), 2220U);
  std::vector<os::TUserInfo> users;
  EXPECT_EQ(reader.GetUsers("server1", users), 50U);
  std::vector<os::TGroupInfo> groups;
  EXPECT_EQ(reader.GetLocalGroups("server1", groups), 50U);
  EXPECT_EQ(reader.GetUserLocalGroups("server1", "root", names), 50U);
}

// The lastlog file holds one record per uid; root's (uid 0) is the first.
TEST(LocalAccountReaderTest, TakesTheLastLogonFromLastlog) {
  const auto file =
      std::filesystem::temp_directory_path() / ("ostrel-lastlog-" + std::to_string(::getpid()));
  struct lastlog record {};
  record.ll_time = 1700000000;
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(&record), sizeof record);
  TLocalAccountReader reader(file.string());
  std::vector<os::TUserInfo> users;
  ASSERT_EQ(reader.GetUsers("", users), 0U);
  std::filesystem::remove(file);
  for (const auto& user : users) {
    SCOPED_TRACE(user.Name);
    if (user.Sid == "uid=0")
      EXPECT_EQ(user.LastLogon, model::TDateTime::FromTimePoint(
                                    std::chrono::system_clock::from_time_t(1700000000)));
    else
      EXPECT_EQ(user.LastLogon, model::TDateTime{}); // past the end of the file: never
  }
}

} // namespace
} // namespace ostrel::platform::linux_os
