#include "cli/ScanCommand.h"

#include "core/devices/DeviceFile.h"
#include "core/scan/FakeHostProbes.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;
using scan::test::TFakeHostProbes;

net::TIPv4 Ip(int last) {
  return net::TIPv4::FromOctets(10, 0, 0, static_cast<std::uint8_t>(last));
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class InventoryCommandTest : public testing::Test {
protected:
  void SetUp() override {
    FFolder =
        fs::temp_directory_path() / ("ostrel-inventory-cli-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
    FFile = FFolder / "inventory.sqlite";
    if (const char* old = std::getenv("XDG_DATA_HOME"))
      FOldDataHome = old;
    ::setenv("XDG_DATA_HOME", (FFolder / "data").c_str(), 1);

    Probes.Hosts[Ip(1).Value].Ping = 1;
    Probes.Hosts[Ip(1).Value].ReverseName = "router.lab";
    Probes.Hosts[Ip(1).Value].ARPMAC = "00-11-32-00-00-01";
    Probes.Hosts[Ip(1).Value].ARPTime = 1;
    Probes.Hosts[Ip(2).Value].Ping = 1;
    Probes.Hosts[Ip(2).Value].ReverseName = "nas.lab";
    Probes.Hosts[Ip(2).Value].ARPMAC = "00-11-32-00-00-02";
    Probes.Hosts[Ip(2).Value].ARPTime = 1;
    Probes.Hosts[Ip(3).Value].Ping = 1;
    Probes.Hosts[Ip(3).Value].ReverseName = "printer.lab";
  }
  void TearDown() override {
    if (FOldDataHome)
      ::setenv("XDG_DATA_HOME", FOldDataHome->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(FFolder);
  }

  ostrel::test::TCliRun Scan(TArgs args) {
    std::ostringstream out;
    std::ostringstream err;
    TCliContext context{out, err};
    const int code = RunScanWith(args, context, Probes);
    return {code, out.str(), err.str()};
  }

  fs::path FFolder;
  fs::path FFile;
  std::optional<std::string> FOldDataHome;
  TFakeHostProbes Probes;
};

TEST_F(InventoryCommandTest, ScansFeedTheInventoryWhichListsWhatChanged) {
  const std::string url = "--inventory=" + FFile.string();
  const auto first = Scan({"10.0.0.1", "10.0.0.5", url});
  EXPECT_EQ(first.Code, kExitOk) << first.Err;
  EXPECT_NE(first.Err.find("Inventory: 3 new, 0 changed, 0 gone, 0 unchanged (scan 1 in " +
                           FFile.string() + ")"),
            std::string::npos)
      << first.Err;

  // The NAS is renamed, the printer switched off.
  Probes.Hosts[Ip(2).Value].ReverseName = "storage.lab";
  Probes.Hosts.erase(Ip(3).Value);
  const auto second = Scan({"10.0.0.1", "10.0.0.5", "--inventory", "sqlite:" + FFile.string()});
  EXPECT_EQ(second.Code, kExitOk) << second.Err;
  EXPECT_NE(second.Err.find("Inventory: 0 new, 1 changed, 1 gone, 1 unchanged (scan 2"),
            std::string::npos)
      << second.Err;

  const auto all = ostrel::test::RunCliArgs({"inventory", "--inventory", FFile.string()});
  EXPECT_EQ(all.Code, kExitOk) << all.Err;
  std::istringstream lines(all.Out);
  std::string header, router, nas, printer, extra;
  std::getline(lines, header);
  std::getline(lines, router);
  std::getline(lines, nas);
  std::getline(lines, printer);
  EXPECT_FALSE(std::getline(lines, extra)) << all.Out;
  EXPECT_EQ(header.rfind("State      IPv4 Address  Name         MAC Address", 0), 0U) << header;
  EXPECT_EQ(router.rfind("unchanged  10.0.0.1      router.lab   00-11-32-00-00-01", 0), 0U);
  EXPECT_EQ(nas.rfind("changed    10.0.0.2      storage.lab  00-11-32-00-00-02", 0), 0U);
  EXPECT_EQ(printer.rfind("gone       10.0.0.3      printer.lab", 0), 0U);

  const auto gone =
      ostrel::test::RunCliArgs({"inventory", "--gone", "--json", "--inventory=" + FFile.string()});
  EXPECT_EQ(gone.Code, kExitOk) << gone.Err;
  const auto json = nlohmann::json::parse(gone.Out);
  ASSERT_EQ(json.size(), 1U);
  EXPECT_EQ(json[0]["Name"], "printer.lab");
  EXPECT_EQ(json[0]["Key"], "ip:10.0.0.3|PRINTER.LAB");
  EXPECT_EQ(json[0]["Scans"], "1");

  const auto changedSinceNow = ostrel::test::RunCliArgs(
      {"inventory", "--changed", "--since", "2099-01-01", "--inventory=" + FFile.string()});
  EXPECT_EQ(changedSinceNow.Code, kExitNothingFound);
  const auto newOnes =
      ostrel::test::RunCliArgs({"inventory", "--new", "--csv", "--inventory=" + FFile.string()});
  EXPECT_EQ(newOnes.Code, kExitNothingFound);
  EXPECT_EQ(newOnes.Out.rfind("State;IPv4 Address;Name;", 0), 0U) << newOnes.Out;
  const auto recent = ostrel::test::RunCliArgs(
      {"inventory", "--changed", "--gone", "--since", "1h", "--inventory=" + FFile.string()});
  EXPECT_EQ(recent.Code, kExitOk);
  EXPECT_EQ(std::count(recent.Out.begin(), recent.Out.end(), '\n'), 3) << recent.Out;
}

TEST_F(InventoryCommandTest, NothingIsStoredUnaskedAndTheDefaultFileIsUnderTheDataFolder) {
  const fs::path defaultFile = FFolder / "data" / "Varlo" / "Ostrel" / "inventory.sqlite";
  const auto plain = Scan({"10.0.0.1", "10.0.0.3"});
  EXPECT_EQ(plain.Code, kExitOk);
  EXPECT_EQ(plain.Err.find("Inventory"), std::string::npos);
  EXPECT_FALSE(fs::exists(FFolder / "data"));

  // "--inventory" before the targets takes no target for its value.
  const auto stored = Scan({"--inventory", "10.0.0.1", "10.0.0.3"});
  EXPECT_EQ(stored.Code, kExitOk) << stored.Err;
  EXPECT_TRUE(fs::exists(defaultFile));
  const auto listed = ostrel::test::RunCliArgs({"inventory"});
  EXPECT_EQ(listed.Code, kExitOk) << listed.Err;
  EXPECT_NE(listed.Out.find("printer.lab"), std::string::npos);
}

TEST_F(InventoryCommandTest, BadInventoryStillShowsAndSavesTheScan) {
  const fs::path damaged = FFolder / "damaged.sqlite";
  std::ofstream(damaged, std::ios::binary) << std::string(4096, 'Z');
  struct TCase {
    std::string Location;
    std::string Message;
  };
  const TCase cases[] = {
      {"--inventory=" + damaged.string(), "the file is damaged, or it is no database"},
      {"--inventory=postgresql://scanner:s3cret@/ostrel?host=" + (FFolder / "nowhere").string(),
       "postgresql://scanner:***@/ostrel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Location);
    const fs::path csv = FFolder / "found.csv";
    fs::remove(csv);
    const auto run = Scan({"10.0.0.1", "10.0.0.3", "--csv", csv.string(), c.Location});
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_NE(run.Out.find("router.lab"), std::string::npos) << "the table is printed";
    EXPECT_EQ(devices::LoadDeviceFile(csv).size(), 3U) << "the device list is saved";
    EXPECT_NE(run.Err.find("the scan was not stored in the inventory"), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("s3cret"), std::string::npos) << run.Err;
  }
  EXPECT_EQ(Bytes(damaged), std::string(4096, 'Z'));
}

TEST_F(InventoryCommandTest, NamesFromPeersCannotDriveTheTerminal) {
  Probes.Hosts[Ip(3).Value].ReverseName = "\x1b]0;owned\x07printer";
  ASSERT_EQ(Scan({"10.0.0.1", "10.0.0.3", "--inventory=" + FFile.string()}).Code, kExitOk);
  const auto run = ostrel::test::RunCliArgs({"inventory", "--inventory", FFile.string()});
  EXPECT_EQ(run.Out.find('\x1b'), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find('\x07'), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("?]0;owned?printer"), std::string::npos) << run.Out;
}

TEST_F(InventoryCommandTest, MarkedDevicesAreKnownWithOwnerAndNote) {
  const std::string url = "--inventory=" + FFile.string();
  ASSERT_EQ(Scan({"10.0.0.1", "10.0.0.3", url}).Code, kExitOk);
  const auto marked = ostrel::test::RunCliArgs({"inventory", url, "--mark", "mac:00-11-32-00-00-01",
                                                "--owner", "IT", "--note", "core router"});
  EXPECT_EQ(marked.Code, kExitOk) << marked.Err;
  EXPECT_EQ(marked.Out, "Marked as known: mac:00-11-32-00-00-01\n");

  const auto unknown = ostrel::test::RunCliArgs({"inventory", url, "--unknown", "--json"});
  const auto json = nlohmann::json::parse(unknown.Out);
  ASSERT_EQ(json.size(), 2U);
  EXPECT_EQ(json[0]["Name"], "nas.lab");
  const auto all = ostrel::test::RunCliArgs({"inventory", url, "--json"});
  EXPECT_EQ(nlohmann::json::parse(all.Out)[0]["Owner"], "IT");
  EXPECT_EQ(nlohmann::json::parse(all.Out)[0]["Note"], "core router");

  EXPECT_EQ(ostrel::test::RunCliArgs({"inventory", url, "--unmark", "mac:00-11-32-00-00-01"}).Code,
            kExitOk);
  EXPECT_EQ(
      nlohmann::json::parse(ostrel::test::RunCliArgs({"inventory", url, "--unknown", "--json"}).Out)
          .size(),
      3U);
}

TEST_F(InventoryCommandTest, BadArgumentsSayWhy) {
  ASSERT_EQ(Scan({"10.0.0.1", "10.0.0.3", "--inventory=" + FFile.string()}).Code, kExitOk);
  const std::string url = "--inventory=" + FFile.string();
  struct TCase {
    TArgs Args;
    std::string Message;
  };
  const TCase cases[] = {
      {{"inventory", url, "--since", "yesterday"}, "--since takes a span such as 30m"},
      {{"inventory", url, "--since"}, "--since needs a value"},
      {{"inventory", url, "--json", "--csv"}, "give --json or --csv, not both"},
      {{"inventory", url, "--lost"}, "unknown argument '--lost'"},
      {{"inventory", url, "--mark", "mac:FF"}, "no device of the inventory has the key 'mac:FF'"},
      {{"inventory", url, "--owner", "IT"}, "--owner and --note go with --mark KEY"},
      {{"inventory", url, "--mark"}, "--mark needs a value"},
      {{"inventory", "--inventory", (FFolder / "none.sqlite").string()}, "holds no inventory yet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    const auto run = ostrel::test::RunCliArgs(c.Args);
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
  EXPECT_FALSE(fs::exists(FFolder / "none.sqlite"));
}

} // namespace
} // namespace ostrel::cli
