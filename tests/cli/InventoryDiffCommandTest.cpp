#include "support/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;

class InventoryDiffCommandTest : public testing::Test {
protected:
  void SetUp() override {
    FFolder = fs::temp_directory_path() / ("ostrel-diff-" + std::to_string(::getpid()));
    fs::create_directories(FFolder);
  }
  void TearDown() override { fs::remove_all(FFolder); }

  std::string File(const std::string& name, const std::string& text) {
    const fs::path path = FFolder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  fs::path FFolder;
};

// Monday: a NAS, a printer without a MAC, a phone with a random MAC, a router.
constexpr const char* kMonday = "IPv4;MAC;Name;OS;Ports\r\n"
                                "10.0.0.1;00-11-32-00-00-01;router;RouterOS;53,80\r\n"
                                "10.0.0.5;00-11-32-00-00-05;nas;Linux;22,445\r\n"
                                "10.0.0.6;;printer;;9100\r\n"
                                "10.0.0.7;DA-A1-19-00-00-07;phone;;\r\n";
// Tuesday: the NAS took another address and its ports changed, the printer is off, the phone
// came back with its name, a laptop is new.
constexpr const char* kTuesday = "IPv4;MAC;Name;OS;Ports\r\n"
                                 "10.0.0.1;00-11-32-00-00-01;router;RouterOS;53,80\r\n"
                                 "10.0.0.9;00-11-32-00-00-05;nas;Linux;22\r\n"
                                 "10.0.0.7;DA-A1-19-00-00-07;PHONE;;\r\n"
                                 "10.0.0.8;00-1B-21-00-00-08;laptop;Windows 11;3389\r\n";

TEST_F(InventoryDiffCommandTest, TableListsNewChangedAndGone) {
  const auto run =
      ostrel::test::RunCliArgs({"diff", File("mon.csv", kMonday), File("tue.csv", kTuesday)});
  EXPECT_EQ(run.Code, kExitNothingFound) << "the lists differ";
  EXPECT_EQ(run.Err, "");
  const std::string expected =
      "State    IPv4 Address  Name     MAC Address        Changes\n"
      "changed  10.0.0.9      nas      00-11-32-00-00-05  IPv4: \"10.0.0.5\" -> \"10.0.0.9\"; "
      "Ports: \"22,445\" -> \"22\"\n"
      "new      10.0.0.8      laptop   00-1B-21-00-00-08\n"
      "gone     10.0.0.6      printer\n";
  EXPECT_EQ(run.Out, expected);
}

TEST_F(InventoryDiffCommandTest, JsonCarriesEachChangeAndAllAddsUnchanged) {
  const auto run = ostrel::test::RunCliArgs(
      {"diff", "--json", "--all", File("mon.csv", kMonday), File("tue.csv", kTuesday)});
  ASSERT_EQ(run.Code, kExitNothingFound) << run.Err;
  const auto json = nlohmann::json::parse(run.Out);
  ASSERT_EQ(json.size(), 5U);
  EXPECT_EQ(json[0]["State"], "unchanged");
  EXPECT_EQ(json[1]["State"], "changed");
  EXPECT_EQ(json[1]["Key"], "mac:00-11-32-00-00-05");
  EXPECT_EQ(json[1]["Changes"][1],
            (nlohmann::json{{"Field", "Ports"}, {"Old", "22,445"}, {"New", "22"}}));
  EXPECT_EQ(json[2]["State"], "unchanged") << "a random MAC with the same name, in other case";
  EXPECT_EQ(json[2]["RandomMAC"], true);
  EXPECT_EQ(json[4]["State"], "gone");
}

TEST_F(InventoryDiffCommandTest, SameListsExitZeroAndControlsAreNeutralised) {
  const std::string list = "IPv4;MAC;Name\r\n10.0.0.5;;\x1b]0;owned\x07nas\r\n";
  const auto same = ostrel::test::RunCliArgs({"diff", File("a.csv", list), File("b.csv", list)});
  EXPECT_EQ(same.Code, kExitOk);
  EXPECT_EQ(same.Out, "State  IPv4 Address  Name  MAC Address  Changes\n");

  const auto renamed = ostrel::test::RunCliArgs(
      {"diff", File("a.csv", list), File("c.csv", "IPv4;MAC;Name\r\n10.0.0.5;;\x1b[2Jx\r\n")});
  EXPECT_EQ(renamed.Out.find('\x1b'), std::string::npos) << renamed.Out;
  EXPECT_EQ(renamed.Out.find('\x07'), std::string::npos) << renamed.Out;
  EXPECT_NE(renamed.Out.find("?[2Jx"), std::string::npos) << renamed.Out;
}

TEST_F(InventoryDiffCommandTest, BadInputSaysWhy) {
  const std::string good = File("a.csv", kMonday);
  struct TCase {
    std::vector<std::string> Args;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {{"diff", good}, "give two device-list files"},
      {{"diff", good, good, good}, "give two device-list files"},
      {{"diff", "--yaml", good, good}, "unknown option '--yaml'"},
      {{"diff", good, (FFolder / "missing.csv").string()}, "missing.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    const auto run = ostrel::test::RunCliArgs(c.Args);
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
}

} // namespace
} // namespace ostrel::cli
