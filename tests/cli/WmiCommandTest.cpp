#include "cli/WmiCommand.h"
#include "support/CliRunner.h"
#include "support/WsmanTestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <unistd.h>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;

using TRun = ostrel::test::TCliRun;

class WmiCommandTest : public ostrel::test::TCertificateSuite {
protected:
  void SetUp() override {
    TCertificateSuite::SetUp();
    if (IsSkipped())
      return;
    ostrel::test::TWsmanFixtureData data;
    data.User = "PC7\\admin";
    data.Password = "pa ss";
    data.Classes["Win32_Service"] = {
        "<p:Name>Dhcp</p:Name><p:Started>true</p:Started><p:Description xsi:nil=\"true\"/>",
        "<p:Name>Evil\x1b[2J</p:Name><p:Started>false</p:Started><p:Description>x</p:Description>"};
    FServer =
        std::make_unique<ostrel::test::TWsmanTestServer>(FCerts.ServerCert, FCerts.ServerKey, data);
  }

  TRun Run(TArgs args, std::optional<std::string> password = "pa ss", bool trusted = true) {
    if (trusted) {
      args.push_back("--ca");
      args.push_back(FCerts.CaCert.string());
    }
    args.insert(args.end(), {"--https", "--auth", "basic", "--port",
                             std::to_string(FServer->Port()), "--timeout", "5000"});
    std::ostringstream out;
    std::ostringstream err;
    TCliContext context{out, err, nullptr};
    FPrompts.clear();
    const int code = RunWmiWith(args, context, [&](const std::string& prompt) {
      FPrompts.push_back(prompt);
      return password;
    });
    return {code, out.str(), err.str()};
  }

  std::unique_ptr<ostrel::test::TWsmanTestServer> FServer;
  std::vector<std::string> FPrompts;
};

TEST_F(WmiCommandTest, PrintsEveryObjectAsATableOrJson) {
  const auto table =
      Run({"127.0.0.1", "select * from Win32_Service", "--user", "admin", "--domain", "PC7"});
  EXPECT_EQ(table.Code, kExitOk) << table.Err;
  EXPECT_EQ(table.Out, "Name         Dhcp\n"
                       "Started      True\n"
                       "Description  NULL\n"
                       "\n"
                       "Name         Evil?[2J\n"
                       "Started      False\n"
                       "Description  x\n");
  EXPECT_EQ(FPrompts, std::vector<std::string>{"PC7\\admin"});
  EXPECT_EQ(ostrel::test::EnvelopeText(FServer->Accepted().back().Body, "Filter"),
            "select * from Win32_Service");

  const auto json = Run({"127.0.0.1", "Win32_Service", "--user", "PC7\\admin", "--json"});
  ASSERT_EQ(json.Code, kExitOk) << json.Err;
  const auto parsed = nlohmann::ordered_json::parse(json.Out);
  ASSERT_EQ(parsed.size(), 2U);
  EXPECT_EQ(parsed[0]["Name"], "Dhcp");
  EXPECT_EQ(parsed[1]["Started"], "False");
  EXPECT_EQ(parsed[0].begin().key(), "Name"); // the objects keep their property order
}

TEST_F(WmiCommandTest, BadInputAndFailuresGiveClearMessages) {
  struct TCase {
    std::string Name;
    TArgs Args;
    std::optional<std::string> Password;
    bool Trusted;
    int Code;
    std::string Message;
  };
  const TCase cases[] = {
      {"no query", {"127.0.0.1"}, "pa ss", true, kExitBadInput, "give a host and a query"},
      {"password on the command line",
       {"127.0.0.1", "Win32_Service", "--password", "pa ss"},
       "pa ss",
       true,
       kExitBadInput,
       "unknown option"},
      {"no password available",
       {"127.0.0.1", "Win32_Service", "--user", "PC7\\admin"},
       std::nullopt,
       true,
       kExitBadInput,
       "OSTREL_PASSWORD"},
      {"domain without user",
       {"127.0.0.1", "Win32_Service", "--domain", "PC7"},
       "",
       true,
       kExitBadInput,
       "--domain needs --user"},
      {"wrong password",
       {"127.0.0.1", "Win32_Service", "--user", "PC7\\admin"},
       "nope",
       true,
       kExitNothingFound,
       "access denied"},
      {"untrusted certificate",
       {"127.0.0.1", "Win32_Service", "--user", "PC7\\admin"},
       "pa ss",
       false,
       kExitNothingFound,
       "cannot connect"},
      {"unknown class",
       {"127.0.0.1", "Win32_Nothing", "--user", "PC7\\admin"},
       "pa ss",
       true,
       kExitNothingFound,
       "0x80041010"},
      {"bad namespace",
       {"127.0.0.1", "Win32_Service", "--user", "PC7\\admin", "--namespace", "root\\a b"},
       "pa ss",
       true,
       kExitNothingFound,
       "is not a WMI namespace"},
      {"unknown logon method",
       {"127.0.0.1", "Win32_Service", "--user", "PC7\\admin", "--auth", "digest"},
       "pa ss",
       true,
       kExitBadInput,
       "--auth takes negotiate, kerberos, ntlm, basic or auto"},
      {"bad pin",
       {"127.0.0.1", "Win32_Service", "--user", "PC7\\admin", "--pin", "abc"},
       "pa ss",
       true,
       kExitNothingFound,
       "pinned key"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Name);
    const auto result = Run(item.Args, item.Password, item.Trusted);
    EXPECT_EQ(result.Code, item.Code);
    EXPECT_NE(result.Err.find(item.Message), std::string::npos) << result.Err;
    EXPECT_EQ(result.Err.find("pa ss"), std::string::npos) << "the password is never shown";
  }
  std::ostringstream out;
  std::ostringstream err;
  TCliContext context{out, err, nullptr};
  EXPECT_EQ(RunWmiWith({"h", "q", "--port", "70000"}, context, {}), kExitBadInput);
  EXPECT_NE(err.str().find("from 1 to 65535"), std::string::npos);
}

} // namespace
} // namespace ostrel::cli
