// Files written safely: the replacement of a file follows a symbolic link to
// its target, keeps owner, group and mode, flushes the folder, never shows its temporary file by a
// visible name and leaves none behind when it fails; reading is capped.
#include "core/io/SafeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrel::io {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-safe-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(FFolder, fs::perms::all, ignored);
    fs::remove_all(FFolder, ignored);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FFolder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path FFolder;
};

TEST_F(SafeFileTest, ASymbolicLinkIsFollowedAndStaysALink) {
  fs::create_directories(FFolder / "real");
  std::ofstream(FFolder / "real" / "list.csv") << "old";
  fs::create_symlink("real/list.csv", FFolder / "link.csv"); // relative to the link's folder
  fs::create_symlink(FFolder / "link.csv", FFolder / "chain.csv");
  ReplaceFile(FFolder / "chain.csv", "new");
  EXPECT_TRUE(fs::is_symlink(FFolder / "link.csv"));
  EXPECT_TRUE(fs::is_symlink(FFolder / "chain.csv"));
  EXPECT_EQ(Read(FFolder / "real" / "list.csv"), "new");
  // A dangling link gets its target made.
  fs::create_symlink("made.csv", FFolder / "dangling.csv");
  ReplaceFile(FFolder / "dangling.csv", "made");
  EXPECT_TRUE(fs::is_symlink(FFolder / "dangling.csv"));
  EXPECT_EQ(Read(FFolder / "made.csv"), "made");
  // A loop is an error, not a hang.
  fs::create_symlink("loop-b", FFolder / "loop-a");
  fs::create_symlink("loop-a", FFolder / "loop-b");
  EXPECT_THROW(ReplaceFile(FFolder / "loop-a", "x"), EFileError);
}

TEST_F(SafeFileTest, ModeOwnerAndGroupAreKept) {
  const fs::path path = FFolder / "list.csv";
  std::ofstream(path) << "old";
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ReplaceFile(path, "new");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(after.st_mode & 07777, 0640U);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  // A mode given by the caller wins (the settings file is always 0600).
  TReplaceOptions options;
  options.Mode = 0600;
  ReplaceFile(path, "newer", options);
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0600U);
}

TEST_F(SafeFileTest, AnotherUsersFileIsWrittenInPlaceSoThatItKeepsItsOwner) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to make a file of another user";
  // Root's file, in a folder everybody may write; an unprivileged process saves over it.
  ASSERT_EQ(::chmod(FFolder.c_str(), 0777), 0);
  const fs::path path = FFolder / "shared.csv";
  std::ofstream(path) << "old";
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(3);
    try {
      ReplaceFile(path, "written by nobody");
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 0U) << "the owner stays";
  EXPECT_EQ(Read(path), "written by nobody");
  EXPECT_EQ(Names(), (std::vector<std::string>{"shared.csv"})) << "no temporary file left";
}

TEST_F(SafeFileTest, TheTemporaryFileIsHiddenAndGoesWhenTheWriteFails) {
  const fs::path path = FFolder / "list.csv";
  std::ofstream(path) << "old";
  std::vector<std::string> seen;
  TReplaceOptions options;
  options.Writer = [&](int, const char*, std::size_t) -> ssize_t {
    seen = Names();
    errno = ENOSPC;
    return -1;
  };
  try {
    ReplaceFile(path, "new", options);
    FAIL() << "no error";
  } catch (const EFileError& error) {
    EXPECT_EQ(error.Error(), ENOSPC);
  }
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0].front(), '.') << "the temporary file has a hidden name: " << seen[0];
  EXPECT_EQ(Names(), (std::vector<std::string>{"list.csv"}));
  EXPECT_EQ(Read(path), "old");
  // A folder in the target's place: nothing is left either.
  fs::create_directories(FFolder / "folder.csv");
  EXPECT_THROW(ReplaceFile(FFolder / "folder.csv", "x"), EFileError);
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder.csv", "list.csv"}));
}

TEST_F(SafeFileTest, ReadingIsCapped) {
  const fs::path path = FFolder / "big";
  std::ofstream(path) << std::string(100, 'x');
  EXPECT_EQ(ReadFileLimited(path, 100).size(), 100U);
  try {
    (void)ReadFileLimited(path, 99);
    FAIL() << "no error";
  } catch (const EFileError& error) {
    EXPECT_EQ(error.Step(), EFileError::TStep::TooLarge);
  }
  EXPECT_THROW((void)ReadFileLimited("/dev/zero", 1 << 20), EFileError);
  try {
    (void)ReadFileLimited(FFolder, 100);
    FAIL() << "no error";
  } catch (const EFileError& error) {
    EXPECT_EQ(error.Error(), EISDIR);
  }
}

} // namespace
} // namespace ostrel::io
