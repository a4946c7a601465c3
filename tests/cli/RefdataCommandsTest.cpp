#include "cli/Cli.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ostrel::cli {
namespace {

struct TLookupCase {
  std::string Name;
  TArgs Args;
  int Code;
  std::string Out;
  std::string Err; // a part of the error output; empty when none is expected
};

void RunCases(const std::vector<TLookupCase>& cases) {
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    const auto run = ostrel::test::RunCliArgs(testCase.Args);
    EXPECT_EQ(run.Code, testCase.Code);
    EXPECT_EQ(run.Out, testCase.Out);
    if (testCase.Err.empty())
      EXPECT_EQ(run.Err, "");
    else
      EXPECT_NE(run.Err.find(testCase.Err), std::string::npos) << run.Err;
  }
}

TEST(RefdataCommandsTest, VendorPrintsEachMacWithItsVendor) {
  RunCases({
      {"one", {"vendor", "00-50-56-C0-00-08"}, kExitOk, "00-50-56-C0-00-08  VMware, Inc.\n", ""},
      {"colons and lower case are read as the MAC text",
       {"vendor", "00:50:56:c0:00:08", "00-50-56"},
       kExitOk,
       "00-50-56-C0-00-08  VMware, Inc.\n00-50-56           VMware, Inc.\n",
       ""},
      {"unknown vendor",
       {"vendor", "00-50-56-C0-00-08", "FF-FF-FF-00-00-01"},
       kExitNothingFound,
       "00-50-56-C0-00-08  VMware, Inc.\nFF-FF-FF-00-00-01  (unknown vendor)\n",
       ""},
      {"all-zero MAC",
       {"vendor", "00-00-00-00-00-00"},
       kExitNothingFound,
       "00-00-00-00-00-00  (unknown vendor)\n",
       ""},
      {"no argument", {"vendor"}, kExitBadInput, "", "no MAC address given"},
      {"not a MAC, nothing printed",
       {"vendor", "00-50-56-C0-00-08", "00-50-5G"},
       kExitBadInput,
       "",
       "'00-50-5G' is not a MAC address"},
      {"mixed separators", {"vendor", "00-50:56"}, kExitBadInput, "", "is not a MAC address"},
      {"too short", {"vendor", "00-50"}, kExitBadInput, "", "is not a MAC address"},
      {"dangling separator", {"vendor", "00-50-56-"}, kExitBadInput, "", "is not a MAC address"},
  });
}

TEST(RefdataCommandsTest, PortPrintsEachPortWithItsDescription) {
  RunCases({
      {"one", {"port", "80"}, kExitOk, "80  World Wide Web HTTP\n", ""},
      {"several, aligned",
       {"port", "22", "8080"},
       kExitOk,
       "22    The Secure Shell (SSH) Protocol\n8080  HTTP Alternate (see port 80)\n",
       ""},
      {"inside a range line", {"port", "6001"}, kExitNothingFound, "6001  (unknown port)\n", ""},
      {"highest port", {"port", "65535"}, kExitNothingFound, "65535  (unknown port)\n", ""},
      {"no argument", {"port"}, kExitBadInput, "", "no port number given"},
      {"above 65535",
       {"port", "80", "65536"},
       kExitBadInput,
       "",
       "'65536' is not a port number (0 to 65535)"},
      {"negative", {"port", "-1"}, kExitBadInput, "", "'-1' is not a port number"},
      {"not a number", {"port", "http"}, kExitBadInput, "", "'http' is not a port number"},
      {"trailing text", {"port", "80x"}, kExitBadInput, "", "'80x' is not a port number"},
      {"huge", {"port", "99999999999999999999"}, kExitBadInput, "", "is not a port number"},
  });
}

TEST(RefdataCommandsTest, CommandsWithoutTablesFailClearly) {
  std::ostringstream out;
  std::ostringstream err;
  TCliContext context{out, err};
  EXPECT_EQ(RunCli({"port", "80"}, context), kExitBadInput);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("the reference tables are not loaded"), std::string::npos) << err.str();
}

} // namespace
} // namespace ostrel::cli
