#include "cli/Cli.h"
#include "core/Version.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

namespace ostrel::cli {
namespace {

TEST(CliTest, VersionAndHelp) {
  const auto version = ostrel::test::RunCliArgs({"--version"});
  EXPECT_EQ(version.Code, kExitOk);
  EXPECT_EQ(version.Out, std::string("Ostrel ") + kAppVersion + " (GPL-3.0-or-later)\n");

  const auto help = ostrel::test::RunCliArgs({"--help"});
  EXPECT_EQ(help.Code, kExitOk);
  EXPECT_NE(help.Out.find("Usage: ostrel-cli COMMAND"), std::string::npos);
  for (const auto& command : Commands()) {
    SCOPED_TRACE(std::string(command.Name));
    EXPECT_NE(help.Out.find("  " + std::string(command.Name)), std::string::npos);
  }
}

TEST(CliTest, NoArgumentsPrintsUsageAndFails) {
  const auto run = ostrel::test::RunCliArgs({});
  EXPECT_EQ(run.Code, kExitBadInput);
  EXPECT_NE(run.Out.find("Usage:"), std::string::npos);
}

TEST(CliTest, UnknownCommandIsBadInput) {
  const auto run = ostrel::test::RunCliArgs({"frobnicate"});
  EXPECT_EQ(run.Code, kExitBadInput);
  EXPECT_NE(run.Err.find("unknown command 'frobnicate'"), std::string::npos);
  EXPECT_TRUE(run.Out.empty());
}

} // namespace
} // namespace ostrel::cli
