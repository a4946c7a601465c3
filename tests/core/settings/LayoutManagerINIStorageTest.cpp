#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/SettingsErrors.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrel::settings {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

unsigned Permissions(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777U;
}

class LayoutManagerINIStorageTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
  }
  void TearDown() override { fs::remove_all(FFolder); }

  // Names of the files in the folder other than `keep`, to find left-over temporary files.
  std::vector<std::string> OtherFiles(const fs::path& folder, const std::string& keep) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename() != keep) {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }

  fs::path FFolder;
};

TEST_F(LayoutManagerINIStorageTest, EveryEncodingRoundTripsThroughTheFile) {
  const fs::path file = FFolder / "Varlo" / "Ostrel" / "Ostrel.ini";
  {
    TLayoutManagerINIStorage storage(file);
    storage.WriteInteger("Settings", "Int", -300);
    storage.WriteInteger("Settings", "Big", std::int64_t{1} << 40);
    storage.WriteString("Settings", "Text", "139,3389 with \\ and ; kept");
    storage.WriteFloat("Settings", "Float", 0.75);
    storage.WriteDatetime("Settings", "When", 43667.5109837963);
    storage.WriteBoolean("Settings", "Yes", true);
    storage.WriteBoolean("Settings", "No", false);
    storage.WriteString("Twnd_ost_Main\\Tree\\Layout", "ColWidth000", "120");
    storage.Close();
  }
  EXPECT_EQ(ReadFile(file), "[Settings]\n"
                            "Int=-300\n"
                            "Big=1099511627776\n"
                            "Text=139,3389 with \\ and ; kept\n"
                            "Float=0.75\n"
                            "When=2019-07-21 12:15:49\n"
                            "Yes=1\n"
                            "No=0\n"
                            "\n"
                            "[Twnd_ost_Main\\Tree\\Layout]\n"
                            "ColWidth000=120\n");
  TLayoutManagerINIStorage storage(file);
  EXPECT_EQ(storage.ReadInteger("settings", "INT", 0), -300);
  EXPECT_EQ(storage.ReadInteger("Settings", "Big", 0), std::int64_t{1} << 40);
  EXPECT_EQ(storage.ReadString("Settings", "Text", ""), "139,3389 with \\ and ; kept");
  EXPECT_EQ(storage.ReadFloat("Settings", "Float", 0), 0.75);
  EXPECT_NEAR(storage.ReadDatetime("Settings", "When", 0), 43667.5109837963, 1e-8);
  EXPECT_TRUE(storage.ReadBoolean("Settings", "Yes", false));
  EXPECT_FALSE(storage.ReadBoolean("Settings", "No", true));
  EXPECT_EQ(storage.ReadString("Twnd_ost_Main\\Tree\\Layout", "ColWidth000", ""), "120");
  // Absent or unparsable: the default.
  EXPECT_EQ(storage.ReadInteger("Settings", "Text", 5), 5);
  EXPECT_EQ(storage.ReadFloat("Settings", "Text", 2.5), 2.5);
  EXPECT_EQ(storage.ReadDatetime("Settings", "Text", 1.5), 1.5);
  EXPECT_TRUE(storage.ReadBoolean("Settings", "Text", true));
  EXPECT_EQ(storage.ReadString("Settings", "Missing", "dflt"), "dflt");
  EXPECT_EQ(storage.ReadInteger("Missing", "Int", 7), 7);
}

TEST_F(LayoutManagerINIStorageTest, ReadsAFileWithCarriageReturns) {
  const fs::path file = FFolder / "Ostrel.ini";
  fs::copy_file(fs::path(OSTREL_TEST_DATA_DIR) / "settings" / "Ostrel-crlf.ini", file);
  TLayoutManagerINIStorage storage(file);
  EXPECT_EQ(storage.ReadString("Twnd_ost_Main", "Pos(3840x1080x96)", ""), "100,200");
  EXPECT_EQ(storage.ReadInteger("Twnd_ost_Main\\vstDevices\\Layout", "ColWidth001", 0), 0x50);
  EXPECT_EQ(storage.ReadInteger("Settings", "ScanTimeout", 300), 31) << "0x1F reads as 31";
  EXPECT_EQ(storage.ReadInteger("Settings", "PingTimeout", 1000), 1000);
  EXPECT_EQ(storage.ReadString("Settings", "Port", ""), "139,3389,445");
  std::vector<std::string> lines = {"stale"};
  storage.ReadSection("MRU", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"Count=3", "000=/home/admin/lists/office.csv",
                                             "001=", "002=/home/admin/lists/lab.csv"}));
  storage.ReadSection("Missing", lines);
  EXPECT_TRUE(lines.empty());
}

TEST_F(LayoutManagerINIStorageTest, OpenCloseAndWhenTheFileIsWritten) {
  const fs::path folder = FFolder / "Varlo" / "Ostrel";
  const fs::path file = folder / "Ostrel.ini";
  TLayoutManagerINIStorage storage(file);
  EXPECT_EQ(storage.ReadString("Settings", "Port", "139,3389"), "139,3389");
  EXPECT_FALSE(storage.GetOpened()) << "a document without a file on disk is not opened";
  EXPECT_FALSE(storage.SectionExists("Settings"));
  storage.DeleteSection("Settings");
  storage.DeleteValue("Settings", "Port");
  storage.Close();
  EXPECT_FALSE(fs::exists(file)) << "reading and deleting nothing writes nothing";
  fs::remove_all(FFolder / "Varlo");

  storage.WriteString("Settings", "Port", "80");
  EXPECT_TRUE(fs::is_directory(folder)) << "opening for writing makes the folder chain";
  EXPECT_FALSE(fs::exists(file)) << "the file is written on Close, not on every write";
  storage.Close();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(Permissions(file), 0600U);
  EXPECT_EQ(Permissions(folder), 0700U);
  EXPECT_EQ(Permissions(FFolder / "Varlo"), 0700U);

  EXPECT_TRUE(storage.SectionExists("settings"));
  EXPECT_FALSE(storage.GetOpened()) << "SectionExists closes after answering";
  EXPECT_TRUE(storage.ValueExists("Settings", "PORT"));
  EXPECT_TRUE(storage.GetOpened());
  storage.SetOpened(false);
  EXPECT_FALSE(storage.GetOpened());

  // An unchanged value does not rewrite the file; a changed one does, keeping 0600.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  storage.WriteString("Settings", "Port", "80");
  storage.Close();
  EXPECT_EQ(Permissions(file), 0640U);
  storage.WriteString("Settings", "Port", "443");
  storage.Close();
  EXPECT_EQ(Permissions(file), 0600U);
  EXPECT_EQ(ReadFile(file), "[Settings]\nPort=443\n");

  // Save writes a loaded document at once; the storage stays open.
  storage.WriteString("Settings", "Port", "22");
  storage.Save();
  EXPECT_EQ(ReadFile(file), "[Settings]\nPort=22\n");
  EXPECT_TRUE(storage.GetOpened());
  storage.DeleteValue("settings", "port");
  storage.Close();
  EXPECT_EQ(ReadFile(file), "[Settings]\n");
}

TEST_F(LayoutManagerINIStorageTest, AnotherFileNameReopens) {
  WriteFile(FFolder / "a.ini", "[S]\nk=a\n");
  WriteFile(FFolder / "b.ini", "[S]\nk=b\n");
  TLayoutManagerINIStorage storage(FFolder / "a.ini");
  storage.SetOpened(true);
  storage.SetFileName(FFolder / "b.ini");
  EXPECT_TRUE(storage.GetOpened());
  EXPECT_EQ(storage.ReadString("S", "k", ""), "b");
}

TEST_F(LayoutManagerINIStorageTest, AFailedWriteKeepsTheOldFileAndTheChanges) {
  const fs::path file = FFolder / "Ostrel.ini";
  const std::string old = "[Settings]\nPort=139,3389\nICMP=1\n";
  WriteFile(file, old);
  bool failing = true;
  TLayoutManagerINIStorage storage(file, [&](const fs::path& path, const std::string& content) {
    std::size_t budget = 10;
    WriteFileAtomically(path, content, 0600, [&](int fd, const char* data, std::size_t size) {
      if (failing && budget == 0) {
        errno = ENOSPC;
        return ssize_t{-1};
      }
      const std::size_t chunk = failing ? std::min(size, budget) : size;
      budget -= std::min(budget, chunk);
      return ::write(fd, data, chunk);
    });
  });
  storage.WriteString("Settings", "Port", std::string(500, '9'));
  try {
    storage.Close();
    FAIL() << "the failed write was not reported";
  } catch (const ESettingsFile& error) {
    EXPECT_NE(std::string(error.what()).find("Cannot write the settings file"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("No space left on device"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_TRUE(OtherFiles(FFolder, "Ostrel.ini").empty()) << "the temporary file is removed";

  failing = false;
  storage.Close();
  EXPECT_EQ(ReadFile(file), "[Settings]\nPort=" + std::string(500, '9') + "\nICMP=1\n")
      << "the changes were kept for the next attempt";
}

TEST_F(LayoutManagerINIStorageTest, AFolderInPlaceOfTheFileIsReportedNotReadAsEmpty) {
  const fs::path file = FFolder / "Ostrel.ini";
  fs::create_directory(file);
  TLayoutManagerINIStorage storage(file);
  try {
    static_cast<void>(storage.ReadString("Settings", "Port", "default"));
    FAIL() << "a folder was read as an empty settings file";
  } catch (const ESettingsFile& error) {
    EXPECT_NE(std::string(error.what()).find("Cannot read the settings file"), std::string::npos);
  }
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(LayoutManagerINIStorageTest, AProcessKilledDuringTheWriteLeavesTheOldFile) {
  const fs::path file = FFolder / "Ostrel.ini";
  const std::string old = "[Settings]\nPort=139,3389\n";
  WriteFile(file, old);
  for (const std::size_t killAfter : {std::size_t{0}, std::size_t{1}, std::size_t{4096}}) {
    SCOPED_TRACE(killAfter);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::size_t written = 0;
      try {
        WriteFileAtomically(file, std::string(8192, 'x'), 0600,
                            [&](int fd, const char* data, std::size_t size) {
                              if (written >= killAfter) {
                                ::_exit(0); // the process dies in the middle of the save
                              }
                              const std::size_t chunk = std::min(size, killAfter - written);
                              written += chunk;
                              return ::write(fd, data, chunk == 0 ? 1 : chunk);
                            });
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not die midway";
    EXPECT_EQ(ReadFile(file), old);
    TLayoutManagerINIStorage storage(file);
    EXPECT_EQ(storage.ReadString("Settings", "Port", ""), "139,3389");
  }
}

TEST_F(LayoutManagerINIStorageTest, RefusedValuesRaiseAndLeaveTheFile) {
  const fs::path file = FFolder / "Ostrel.ini";
  TLayoutManagerINIStorage storage(file);
  storage.WriteString("MRU", "000", "/home/a.csv");
  storage.Close();
  EXPECT_THROW(storage.WriteString("MRU", "001", "/home/evil\n[Settings]\nCreds=x"), ESettingsFile);
  storage.Close();
  EXPECT_EQ(ReadFile(file), "[MRU]\n000=/home/a.csv\n");
}

TEST_F(LayoutManagerINIStorageTest, WithoutAFileNameNothingIsKept) {
  TLayoutManagerINIStorage storage;
  storage.WriteString("S", "k", "v");
  EXPECT_EQ(storage.ReadString("S", "k", "d"), "d");
  storage.Close();
  EXPECT_FALSE(storage.GetOpened());
}

// A settings file far larger than settings take is refused with a clear
// error instead of being read into memory, and left as it is.
TEST(LayoutManagerINIStorageLimitTest, AnOversizedFileIsRefused) {
  const fs::path folder = fs::path(testing::TempDir()) / "ostrel-ini-limit";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "Ostrel.ini";
  { std::ofstream create(file); }
  fs::resize_file(file, TLayoutManagerINIStorage::kMaxSettingsFileBytes + 1);
  TLayoutManagerINIStorage storage(file);
  try {
    (void)storage.ReadString("Settings", "Port", "x");
    FAIL() << "no error";
  } catch (const ESettingsFile& error) {
    EXPECT_NE(std::string(error.what()).find("larger than 1024 KiB"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(fs::file_size(file), TLayoutManagerINIStorage::kMaxSettingsFileBytes + 1);
  fs::remove_all(folder);
}

} // namespace
} // namespace ostrel::settings
