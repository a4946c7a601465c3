#include "platform/linux/inventory/InventoryStores.h"
#include "platform/linux/inventory/PostgresSession.h"

#include "InventoryScenarios.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ostrel::platform::linux_os {
namespace {

namespace fs = std::filesystem;
using inventory::TInventoryAccess;

constexpr const char* kPassword = "inventory-test";
constexpr uid_t kNobody = 65534;

// A PostgreSQL server of the test's own: a cluster made by initdb in a temporary folder,
// listening on a Unix socket in that folder only (no TCP port), logins by password. As root
// the server runs as nobody, as PostgreSQL will not run as root.
class TPostgresTestServer {
public:
  // Empty with the reason in `skip` when no server can be started here.
  static std::unique_ptr<TPostgresTestServer> Start(std::string& skip) {
    fs::path bin;
    for (const char* version : {"17", "16", "15", "14", "13"}) {
      const fs::path candidate = fs::path("/usr/lib/postgresql") / version / "bin";
      if (fs::exists(candidate / "initdb") && fs::exists(candidate / "postgres")) {
        bin = candidate;
        break;
      }
    }
    if (bin.empty()) {
      skip = "PostgreSQL's initdb and postgres are not installed (Debian package postgresql)";
      return nullptr;
    }
    auto server = std::unique_ptr<TPostgresTestServer>(new TPostgresTestServer());
    server->FFolder = fs::temp_directory_path() / ("ostrel-pg-" + std::to_string(::getpid()));
    fs::remove_all(server->FFolder);
    fs::create_directories(server->FFolder / "sock");
    std::ofstream(server->FFolder / "pw") << kPassword << "\n";
    if (::geteuid() == 0) {
      for (const auto& path : {server->FFolder, server->FFolder / "sock", server->FFolder / "pw"})
        if (::chown(path.c_str(), kNobody, kNobody) != 0) {
          skip = "cannot give the server's folder to the user nobody";
          return nullptr;
        }
    }
    const std::string data = (server->FFolder / "data").string();
    const int initdb = server->RunAsServerUser(
        {(bin / "initdb").string(), "-D", data, "-U", "ostrel", "--auth=scram-sha-256",
         "--pwfile=" + (server->FFolder / "pw").string(), "--no-sync", "-E", "UTF8", "--locale=C"},
        true);
    if (initdb != 0) {
      skip = "initdb failed (see " + (server->FFolder / "initdb.log").string() + ")";
      return nullptr;
    }
    server->FServer = server->Spawn(
        {(bin / "postgres").string(), "-D", data, "-k", (server->FFolder / "sock").string(), "-c",
         "listen_addresses=", "-c", "fsync=off", "-c", "max_connections=20"},
        false);
    // Ready within 30 s, or no server.
    for (int i = 0; i < 300; ++i) {
      if (PQping(server->Url("postgres").c_str()) == PQPING_OK)
        return server;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    skip = "the PostgreSQL server did not start within 30 s";
    return nullptr;
  }

  ~TPostgresTestServer() {
    if (FServer > 0) {
      ::kill(FServer, SIGQUIT); // immediate shutdown of a throwaway cluster
      int status = 0;
      ::waitpid(FServer, &status, 0);
    }
    std::error_code error;
    fs::remove_all(FFolder, error);
  }

  [[nodiscard]] std::string Url(const std::string& database,
                                const std::string& password = kPassword) const {
    return "postgresql://ostrel:" + password + "@/" + database +
           "?host=" + (FFolder / "sock").string();
  }

  // A fresh database for one test.
  std::string CreateDatabase(const std::string& name) {
    PGconn* connection = PQconnectdb(Url("postgres").c_str());
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    PQclear(PQexec(connection, ("DROP DATABASE IF EXISTS " + name).c_str()));
    PGresult* result = PQexec(connection, ("CREATE DATABASE " + name).c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    PQfinish(connection);
    EXPECT_TRUE(ok) << "CREATE DATABASE " << name;
    return Url(name);
  }

  // Runs SQL in a database as another program would.
  void Sql(const std::string& database, const std::string& sql) {
    PGconn* connection = PQconnectdb(Url(database).c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
  }

private:
  TPostgresTestServer() = default;

  pid_t Spawn(const std::vector<std::string>& args, bool toLog) {
    const pid_t child = ::fork();
    if (child != 0)
      return child;
    const std::string log = (FFolder / (toLog ? "initdb.log" : "server.log")).string();
    if (::geteuid() == 0 && (::setresgid(kNobody, kNobody, kNobody) != 0 ||
                             ::setresuid(kNobody, kNobody, kNobody) != 0))
      ::_exit(126);
    if (std::freopen(log.c_str(), "w", stdout) == nullptr ||
        std::freopen(log.c_str(), "a", stderr) == nullptr)
      ::_exit(126);
    std::vector<char*> argv;
    for (const auto& arg : args)
      argv.push_back(const_cast<char*>(arg.c_str())); // NOLINT: execv's signature
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  int RunAsServerUser(const std::vector<std::string>& args, bool toLog) {
    const pid_t child = Spawn(args, toLog);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
      return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path FFolder;
  pid_t FServer = -1;
};

class InventoryPostgresTest : public testing::Test {
protected:
  static void SetUpTestSuite() { FServer = TPostgresTestServer::Start(FSkip).release(); }
  static void TearDownTestSuite() {
    delete FServer;
    FServer = nullptr;
  }
  void SetUp() override {
    if (FServer == nullptr)
      GTEST_SKIP() << FSkip;
    FDatabase = std::string("inv_") + testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : FDatabase)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    FUrl = FServer->CreateDatabase(FDatabase);
  }

  std::unique_ptr<inventory::IInventoryStore>
  Open(const std::string& url, TInventoryAccess access = TInventoryAccess::Write) {
    return OpenInventoryStore({inventory::TInventoryLocation::TKind::PostgreSQL, {}, url}, access);
  }

  static std::string ErrorOf(const std::function<void()>& work) {
    try {
      work();
    } catch (const inventory::EInventoryError& error) {
      return error.what();
    }
    return "(no error)";
  }

  static inline TPostgresTestServer* FServer = nullptr; // NOLINT: one server for the suite
  static inline std::string FSkip;                      // NOLINT
  std::string FDatabase;
  std::string FUrl;
};

TEST_F(InventoryPostgresTest, TwoScansGiveGoneAndChanged) {
  auto store = Open(FUrl);
  ostrel::test::ExpectTwoScansGiveGoneAndChanged(*store);
}

TEST_F(InventoryPostgresTest, FieldsAreBounded) {
  auto store = Open(FUrl);
  ostrel::test::ExpectFieldsAreBounded(*store);
}

TEST_F(InventoryPostgresTest, TwoProcessesStoringAtOnceLoseNothing) {
  ostrel::test::ExpectConcurrentWritersLoseNothing([&] { return Open(FUrl); });
}

TEST_F(InventoryPostgresTest, BadLoginsAndServersSayWhyWithoutThePassword) {
  struct TCase {
    std::string Url;
    std::string Message;
  };
  const TCase cases[] = {
      {FServer->Url(FDatabase, "wrong-secret"), "password authentication failed"},
      {FServer->Url("no_such_database"), "database \"no_such_database\" does not exist"},
      {"postgresql://ostrel:wrong-secret@/x?host=/nonexistent-ostrel-socket", "No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    const std::string message = ErrorOf([&] { (void)Open(c.Url); });
    EXPECT_NE(message.find("cannot connect to the inventory postgresql://ostrel:***@/"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(c.Message), std::string::npos) << message;
    EXPECT_EQ(message.find("wrong-secret"), std::string::npos) << message;
    EXPECT_EQ(message.find(kPassword), std::string::npos) << message;
  }
}

TEST_F(InventoryPostgresTest, NewerVersionIsRefusedAndLeftAsItIs) {
  { (void)Open(FUrl); }
  FServer->Sql(FDatabase, "UPDATE ostrel_meta SET value = '7' WHERE name = 'schema'");
  const std::string message = ErrorOf([&] { (void)Open(FUrl); });
  EXPECT_NE(message.find("written by a newer version of Ostrel (inventory version 7"),
            std::string::npos)
      << message;
  // Still version 7 and no tables touched: a reader of version 7 would find it as it was.
  PGconn* connection = PQconnectdb(FServer->Url(FDatabase).c_str());
  PGresult* result =
      PQexec(connection, "SELECT value, (SELECT count(*) FROM ostrel_scans) FROM ostrel_meta");
  ASSERT_EQ(PQntuples(result), 1);
  EXPECT_STREQ(PQgetvalue(result, 0, 0), "7");
  EXPECT_STREQ(PQgetvalue(result, 0, 1), "0");
  PQclear(result);
  PQfinish(connection);
}

TEST_F(InventoryPostgresTest, ReadingNeedsAnInventory) {
  const std::string message = ErrorOf([&] { (void)Open(FUrl, TInventoryAccess::Read); });
  EXPECT_NE(message.find("holds no inventory yet"), std::string::npos) << message;
  // A database shared with other tables is fine to write into.
  FServer->Sql(FDatabase, "CREATE TABLE other_app (x INTEGER)");
  auto store = Open(FUrl);
  EXPECT_TRUE(store->Devices().empty());
}

TEST(PostgresPlaceholdersTest, NumberedOutsideLiterals) {
  EXPECT_EQ(NumberedPlaceholders("SELECT ? WHERE a = '?' AND b = ? OR c = ''"),
            "SELECT $1 WHERE a = '?' AND b = $2 OR c = ''");
}

} // namespace
} // namespace ostrel::platform::linux_os
