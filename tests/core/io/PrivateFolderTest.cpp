#include "core/io/PrivateFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::io {
namespace {

namespace fs = std::filesystem;

class PrivateFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/ostrel-private-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    FShared = pattern;
    fs::permissions(FShared, fs::perms::all | fs::perms::sticky_bit);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(FShared, error);
  }
  std::string FShared;
};

TEST_F(PrivateFolderTest, MadeForThisUserAloneAndFoundAgain) {
  const auto folder = UserOnlyFolder(FShared, "ostrel-1000");
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, FShared + "/ostrel-1000");
  struct stat status {};
  ASSERT_EQ(::lstat(folder->c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700U);
  EXPECT_EQ(UserOnlyFolder(FShared, "ostrel-1000"), folder);
}

// What another user of a shared folder can prepare before the program first runs.
TEST_F(PrivateFolderTest, AFolderSomeoneElseCouldHavePreparedIsNotUsed) {
  struct TCase {
    const char* Name;
    std::function<void(const std::string& path)> Prepare;
  };
  const TCase cases[] = {
      {"open to others",
       [](const std::string& path) {
         fs::create_directory(path);
         fs::permissions(path, fs::perms::all);
       }},
      {"readable by the group",
       [](const std::string& path) {
         fs::create_directory(path);
         fs::permissions(path, fs::perms::owner_all | fs::perms::group_read);
       }},
      {"a link to a folder",
       [this](const std::string& path) {
         fs::create_directory(FShared + "/elsewhere");
         fs::permissions(FShared + "/elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink(FShared + "/elsewhere", path);
       }},
      {"a file",
       [](const std::string& path) {
         if (std::FILE* file = std::fopen(path.c_str(), "w"))
           std::fclose(file);
       }},
      {"another owner",
       [](const std::string& path) {
         fs::create_directory(path);
         fs::permissions(path, fs::perms::owner_all);
         ASSERT_EQ(::chown(path.c_str(), ::geteuid() == 0 ? 65534 : 0, static_cast<gid_t>(-1)), 0)
             << "needs root";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = std::string("prepared-") + std::to_string(&c - cases);
    c.Prepare(FShared + "/" + name);
    EXPECT_FALSE(UserOnlyFolder(FShared, name));
  }
  EXPECT_FALSE(UserOnlyFolder(FShared, "a/b"));
  EXPECT_FALSE(UserOnlyFolder(FShared + "/missing", "x"));
}

} // namespace
} // namespace ostrel::io
