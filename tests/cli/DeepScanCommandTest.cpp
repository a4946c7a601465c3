#include "cli/ScanCommand.h"

#include "cli/Cli.h"
#include "cli/LoginPassword.h"
#include "core/remote/FakeDeepServices.h"
#include "core/scan/DeepScan.h"
#include "core/scan/FakeHostProbes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace ostrel::cli {
namespace {

using namespace remote::test;

// Sets or unsets the password variable for one test.
class TPasswordVariable {
public:
  explicit TPasswordVariable(const char* value) {
    if (value != nullptr)
      setenv(kPasswordVariable, value, 1);
    else
      unsetenv(kPasswordVariable);
  }
  ~TPasswordVariable() { unsetenv(kPasswordVariable); }
  TPasswordVariable(const TPasswordVariable&) = delete;
  TPasswordVariable& operator=(const TPasswordVariable&) = delete;
};

class DeepScanCommandTest : public ::testing::Test {
protected:
  DeepScanCommandTest() {
    Probes.Hosts[net::TIPv4::FromOctets(10, 0, 0, 1).Value].Ping = 1;
    Probes.Hosts[net::TIPv4::FromOctets(10, 0, 0, 2).Value] = {};
    NetApi.Server = os::TServerInfo101{500, "FILES", 10, 0, 0x8003, "File server"};
    NetApi.Wksta = os::TWkstaInfo100{500, "files", "OFFICE", 10, 0};
    NetApi.Passwords = {{"svc", "s3cret"}};
    Snmp.Values = {{"1.3.6.1.2.1.1.1.0", "Windows"}, {"1.3.6.1.2.1.1.4.0", "it@lab"}};
  }

  struct TRun {
    int Code = 0;
    std::string Out;
    std::string Err;
  };

  TRun Scan(const TArgs& args, const TStoredCredsReader& storedCreds = {}) {
    std::ostringstream out;
    std::ostringstream err;
    TCliContext context{out, err};
    scan::TDeepScan stage({&NetApi, nullptr, nullptr, nullptr, &Snmp});
    const int code = RunScanWith(args, context, Probes, true, {}, &stage, storedCreds);
    return {code, out.str(), err.str()};
  }

  scan::test::TFakeHostProbes Probes;
  TCallLog Log;
  TFakeNetApi NetApi{Log};
  TFakeSnmp Snmp{Log};
};

TEST_F(DeepScanCommandTest, DeepOptionRunsTheStageAndShowsWhatHostsTell) {
  const auto plain = Scan({"10.0.0.1", "10.0.0.2"});
  EXPECT_EQ(plain.Code, kExitOk);
  EXPECT_TRUE(Log.Entries().empty()) << "no deep queries without --deep";
  EXPECT_EQ(plain.Out.find("Server Type"), std::string::npos);

  const auto table = Scan({"10.0.0.1", "10.0.0.2", "--deep", "--snmp"});
  EXPECT_EQ(table.Code, kExitOk) << table.Err;
  std::istringstream lines(table.Out);
  std::string header;
  std::string row;
  std::getline(lines, header);
  std::getline(lines, row);
  EXPECT_EQ(header.rfind("Alive  IPv4 Address  Name", 0), 0u) << header;
  EXPECT_NE(header.find("Server Type"), std::string::npos);
  EXPECT_NE(row.find("Windows Server 2016"), std::string::npos) << row;
  EXPECT_NE(row.find("File server"), std::string::npos);
  EXPECT_NE(row.find("OFFICE"), std::string::npos);
  EXPECT_NE(row.find("WORKSTATION,SERVER,SERVER_NT"), std::string::npos);
  EXPECT_EQ(table.Out.find("10.0.0.2"), std::string::npos) << "the dead host stays out";

  const auto json = Scan({"10.0.0.1", "--snmp", "--json"});
  EXPECT_NE(json.Out.find("\"ServerType\": \"WORKSTATION,SERVER,SERVER_NT\""), std::string::npos)
      << json.Out;
  EXPECT_NE(json.Out.find("\"SNMP\": true"), std::string::npos);
  EXPECT_NE(json.Out.find("\"Contact\": \"it@lab\""), std::string::npos);
  EXPECT_NE(json.Out.find("\"MachineName\": \"FILES\""), std::string::npos);
}

TEST_F(DeepScanCommandTest, LoginFromTheEnvironmentNeverFromTheCommandLine) {
  {
    const TPasswordVariable password("s3cret");
    const auto run = Scan({"10.0.0.1", "--deep", "--user", "svc", "--domain", "CORP"});
    EXPECT_EQ(run.Code, kExitOk) << run.Err;
    const auto calls = Log.Entries();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "UseAdd 10.0.0.1 CORP\\svc");
    EXPECT_EQ(calls.back(), "UseDel 10.0.0.1") << "the connection is closed again";
    EXPECT_EQ(run.Err.find("s3cret"), std::string::npos);
    EXPECT_EQ(run.Out.find("s3cret"), std::string::npos);
  }
  struct TCase {
    TArgs Args;
    std::string Message;
  };
  const TPasswordVariable unset(nullptr);
  const TCase cases[] = {
      {{"10.0.0.1", "--deep", "--user", "svc"}, "--user needs a password: set OSTREL_PASSWORD"},
      {{"10.0.0.1", "--deep", "--password", "x"}, "never taken on the command line"},
      {{"10.0.0.1", "--deep", "--password=x"}, "never taken on the command line"},
      {{"10.0.0.1", "--deep", "--domain", "CORP"}, "--domain needs --user"},
      {{"10.0.0.1", "--no-deep", "--user", "svc"}, "add --deep"},
  };
  for (const auto& c : cases) {
    const auto before = Log.Entries().size();
    const auto run = Scan(c.Args);
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(Log.Entries().size(), before) << "nothing was asked";
  }
}

TEST_F(DeepScanCommandTest, StoredCredentialsFollowTheCommandLineLogin) {
  int reads = 0;
  const TStoredCredsReader stored = [&] {
    ++reads;
    return model::TCreds{{true, "keeper", "k", "", false}, {false, "off", "", "", false}};
  };
  EXPECT_EQ(Scan({"10.0.0.1"}, stored).Code, kExitOk);
  EXPECT_EQ(reads, 0) << "only a deep scan needs them";

  const TPasswordVariable password("s3cret");
  NetApi.Passwords["keeper"] = "k";
  EXPECT_EQ(Scan({"10.0.0.1", "--deep", "--user", "svc"}, stored).Code, kExitOk);
  const auto calls = Log.Entries();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "UseAdd 10.0.0.1 \\svc") << "the record has no domain before the stage";
  EXPECT_EQ(calls[1], "UseAdd 10.0.0.1 \\keeper");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "UseDel 10.0.0.1"), 2);

  const auto unreadable = Scan({"10.0.0.1", "--deep"}, []() -> model::TCreds {
    throw EOstrelError("cannot read /home/u/.config/Ostrel.ini");
  });
  EXPECT_EQ(unreadable.Code, kExitOk);
  EXPECT_NE(unreadable.Err.find("the stored credentials are not available: cannot read"),
            std::string::npos)
      << unreadable.Err;
}

TEST(LoginPasswordTest, VariableThenTerminalPrompt) {
  int prompts = 0;
  const auto prompt = [&]() -> std::optional<std::string> {
    ++prompts;
    return std::string("typed");
  };
  EXPECT_EQ(LoginPassword("", true, prompt), "") << "an empty variable is an empty password";
  EXPECT_EQ(LoginPassword("env", true, prompt), "env");
  EXPECT_EQ(prompts, 0);
  EXPECT_EQ(LoginPassword(nullptr, true, prompt), "typed");
  EXPECT_EQ(LoginPassword(nullptr, false, prompt), std::nullopt);
  EXPECT_EQ(prompts, 1);
}

} // namespace
} // namespace ostrel::cli
