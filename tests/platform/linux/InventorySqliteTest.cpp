#include "platform/linux/inventory/InventoryStores.h"
#include "platform/linux/inventory/SqliteSession.h"

#include "InventoryScenarios.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ostrel::platform::linux_os {
namespace {

namespace fs = std::filesystem;
using inventory::TInventoryAccess;

class InventorySqliteTest : public testing::Test {
protected:
  void SetUp() override {
    FFolder =
        fs::temp_directory_path() / ("ostrel-inventory-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
    fs::permissions(FFolder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    FFile = FFolder / "sub" / "inventory.sqlite";
  }
  void TearDown() override { fs::remove_all(FFolder); }

  std::unique_ptr<inventory::IInventoryStore>
  Open(TInventoryAccess access = TInventoryAccess::Write) {
    return OpenInventoryStore({inventory::TInventoryLocation::TKind::SQLite, FFile, {}}, access);
  }

  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs SQL on the file directly, as another program would.
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(FFile.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  }

  // Opening the file for writing fails with a message holding `message`, and leaves it as it was.
  void ExpectRefusedUntouched(const std::string& message) {
    const std::string before = Bytes(FFile);
    try {
      (void)Open();
      ADD_FAILURE() << "opened";
    } catch (const inventory::EInventoryError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(FFile.string()), std::string::npos)
          << "names the file";
    }
    EXPECT_EQ(Bytes(FFile), before);
  }

  fs::path FFolder;
  fs::path FFile;
};

TEST_F(InventorySqliteTest, TwoScansGiveGoneAndChanged) {
  auto store = Open();
  ostrel::test::ExpectTwoScansGiveGoneAndChanged(*store);
}

TEST_F(InventorySqliteTest, FieldsAreBounded) {
  auto store = Open();
  ostrel::test::ExpectFieldsAreBounded(*store);
}

TEST_F(InventorySqliteTest, TwoProcessesStoringAtOnceLoseNothing) {
  ostrel::test::ExpectConcurrentWritersLoseNothing([&] { return Open(); });
}

TEST_F(InventorySqliteTest, FileIsCreatedInWriteAheadLogModeWithItsVersion) {
  {
    auto store = Open();
    auto scan = ostrel::test::InventoryScan(1'800'000'000);
    store->StoreScan(scan, {ostrel::test::InventoryHost(1, "a", "")}, {});
  }
  // Byte 18 and 19 of the header are 2 in WAL mode.
  const std::string header = Bytes(FFile).substr(0, 20);
  EXPECT_EQ(header.substr(0, 15), "SQLite format 3");
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
  auto session = std::make_unique<TSqliteSession>(FFile, false);
  inventory::TSqlInventoryStore reader(std::move(session), TInventoryAccess::Read);
  EXPECT_EQ(reader.SchemaVersion(), inventory::kInventorySchemaVersion);
  EXPECT_EQ(reader.Devices().size(), 1U);
}

TEST_F(InventorySqliteTest, ReadingNeedsAnInventoryAndCreatesNothing) {
  try {
    (void)Open(TInventoryAccess::Read);
    ADD_FAILURE() << "opened";
  } catch (const inventory::EInventoryError& error) {
    EXPECT_NE(std::string(error.what()).find("holds no inventory yet"), std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(fs::exists(FFile));
}

TEST_F(InventorySqliteTest, NewerVersionIsRefusedAndLeftAsItIs) {
  { (void)Open(); }
  Sql("UPDATE ostrel_meta SET value = '99' WHERE name = 'schema'; PRAGMA journal_mode = DELETE");
  ExpectRefusedUntouched("written by a newer version of Ostrel (inventory version 99");
  try {
    (void)Open(TInventoryAccess::Read);
    ADD_FAILURE() << "opened";
  } catch (const inventory::EInventoryError& error) {
    EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos);
  }
}

TEST_F(InventorySqliteTest, DamagedOrForeignFilesAreRefusedAndLeftAsTheyAre) {
  struct TCase {
    const char* Why;
    std::function<void()> Make;
    const char* Message;
  };
  const TCase cases[] = {
      {"not a database",
       [&] { std::ofstream(FFile, std::ios::binary) << std::string(8192, '\x5A'); },
       "damaged, or it is no database"},
      {"a database whose header is cut off",
       [&] {
         { (void)Open(); }
         const std::string bytes = Bytes(FFile);
         std::ofstream(FFile, std::ios::binary | std::ios::trunc)
             << "garbage garbage " << bytes.substr(16);
       },
       "damaged, or it is no database"},
      {"another program's database",
       [&] { Sql("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('keep me')"); },
       "a database of another program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    fs::remove_all(FFile.parent_path());
    fs::create_directories(FFile.parent_path());
    c.Make();
    ExpectRefusedUntouched(c.Message);
  }
}

// A read-only file: run as a user who may not write it (root may write anything).
TEST_F(InventorySqliteTest, ReadOnlyFileIsRefusedAndLeftAsItIs) {
  {
    auto store = Open();
    auto scan = ostrel::test::InventoryScan(1'800'000'000);
    store->StoreScan(scan, {ostrel::test::InventoryHost(1, "a", "")}, {});
  }
  fs::permissions(FFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(FFile.parent_path(), fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
  const std::string before = Bytes(FFile);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 &&
            (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
          ::_exit(3);
        try {
          (void)Open();
          ::_exit(4);
        } catch (const inventory::EInventoryError& error) {
          fprintf(stderr, "%s\n", error.what());
          ::_exit(0);
        }
      },
      testing::ExitedWithCode(0), "the file is read-only; it was left as it is");
  EXPECT_EQ(Bytes(FFile), before);
}

} // namespace
} // namespace ostrel::platform::linux_os
