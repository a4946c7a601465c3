#include "cli/ServerInfoCommand.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace ostrel::cli {
namespace {

// Answers as a Samba server would; records what it was asked.
class TFakeNetApi final : public os::INetApi {
public:
  std::uint32_t UseAdd(const std::string& host, const std::string& domain, const std::string& user,
                       const std::string& password) override {
    Logons.push_back(host + "|" + domain + "|" + user + "|" + password);
    return password == "right" ? os::kNetSuccess : 1003U;
  }
  std::uint32_t UseDel(const std::string& host) override {
    Logoffs.push_back(host);
    return os::kNetSuccess;
  }
  std::uint32_t ServerGetInfo101(const std::string& server, os::TServerInfo101& info) override {
    Servers.push_back(server);
    if (Status != os::kNetSuccess)
      return Status;
    info = {500, "FILES", 6, 1, 0x809A03, "Files \x1B[31mred"};
    return os::kNetSuccess;
  }
  std::uint32_t WkstaGetInfo(const std::string&, std::uint32_t level,
                             os::TWkstaInfo100& info) override {
    if (Status != os::kNetSuccess)
      return Status;
    info = {500, "FILES", "WG", 6, 1};
    return level == 100 ? os::kNetSuccess : 124U;
  }
  std::uint32_t WkstaUserEnum(const std::string&, std::vector<std::string>&) override { return 50; }
  std::uint32_t RemoteTOD(const std::string&, os::TTimeOfDayInfo& info) override {
    if (Status != os::kNetSuccess)
      return Status;
    info = {.ElapsedSeconds = 1797143572,
            .Hours = 6,
            .Mins = 32,
            .Secs = 52,
            .Day = 13,
            .Month = 12,
            .Year = 2026};
    return os::kNetSuccess;
  }
  std::uint32_t Status = os::kNetSuccess;
  std::vector<std::string> Logons;
  std::vector<std::string> Logoffs;
  std::vector<std::string> Servers;
};

class TFakeSmbProbe final : public os::ISmbOsProbe {
public:
  std::optional<os::TSmbOsInfo> Probe(const std::string&) override { return Info; }
  std::optional<os::TSmbOsInfo> Info;
};

using TRun = ostrel::test::TCliRun;

TRun RunServerInfo(const TArgs& args, os::INetApi& api, os::ISmbOsProbe& probe,
                   std::optional<std::string> password = std::nullopt) {
  std::ostringstream out;
  std::ostringstream err;
  TCliContext context{out, err};
  const int code =
      RunServerInfoWith(args, context, api, probe, [&](const std::string&) { return password; });
  return {code, out.str(), err.str()};
}

TEST(ServerInfoCommandTest, BadInputIsToldBeforeAnyCall) {
  struct TCase {
    TArgs Args;
    const char* Message;
  };
  const std::vector<TCase> cases = {
      {{}, "expected one host name or IPv4 address"},
      {{"\\\\"}, "expected one host name or IPv4 address"},
      {{"a b"}, "expected one host name or IPv4 address"},
      {{"host", "other"}, "unexpected argument 'other'"},
      {{"host", "--password", "x"}, "never taken on the command line"},
      {{"host", "--domain", "WG"}, "--domain needs --user"},
      {{"host", "--user", "admin"}, "no password for admin"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    TFakeNetApi api;
    TFakeSmbProbe probe;
    const auto run = RunServerInfo(args, api, probe);
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
    EXPECT_TRUE(api.Servers.empty());
    EXPECT_TRUE(api.Logons.empty());
  }
}

TEST(ServerInfoCommandTest, LogsOnFirstAndOffAfterwards) {
  TFakeNetApi api;
  TFakeSmbProbe probe;
  const auto run = RunServerInfo({"\\\\files", "--user", "admin", "--domain", "WG"}, api, probe,
                                 std::string("right"));
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(api.Logons, (std::vector<std::string>{"files|WG|admin|right"}));
  EXPECT_EQ(api.Servers, (std::vector<std::string>{"\\\\files"}));
  EXPECT_EQ(api.Logoffs, (std::vector<std::string>{"files"}));
  EXPECT_EQ(run.Out.find("right"), std::string::npos) << "the password is never printed";

  TFakeNetApi refusing;
  const auto refused =
      RunServerInfo({"files", "--user", "admin"}, refusing, probe, std::string("wrong"));
  EXPECT_EQ(refused.Code, kExitNothingFound);
  EXPECT_NE(refused.Err.find("files refused admin: error 1003"), std::string::npos);
  EXPECT_EQ(refused.Err.find("wrong"), std::string::npos);
  EXPECT_TRUE(refusing.Servers.empty()) << "no anonymous calls after a refused logon";
}

TEST(ServerInfoCommandTest, TableAndJson) {
  TFakeNetApi api;
  TFakeSmbProbe probe;
  probe.Info = os::TSmbOsInfo{
      10, 0, 17763, "FS01", "CORP", "fs01.corp.example", "corp.example", "corp.example"};
  const auto table = RunServerInfo({"files"}, api, probe);
  EXPECT_EQ(table.Code, kExitOk);
  for (const char* line :
       {"Comment           Files ?[31mred\n", "Type              0x00809A03\n",
        "LAN group         WG\n", "Time (UTC)        2026-12-13 06:32:52\n",
        "SMB2 OS           10.0 build 17763\n", "DNS tree          corp.example\n"})
    EXPECT_NE(table.Out.find(line), std::string::npos) << line << "\nin\n" << table.Out;

  const auto json = RunServerInfo({"files", "--json"}, api, probe);
  const auto parsed = nlohmann::json::parse(json.Out);
  EXPECT_EQ(parsed["server"]["type"], 0x809A03);
  EXPECT_EQ(parsed["workstation"]["lan_group"], "WG");
  EXPECT_EQ(parsed["time"]["elapsed_seconds"], 1797143572);
  EXPECT_EQ(parsed["smb2"]["dns_computer"], "fs01.corp.example");
}

TEST(ServerInfoCommandTest, FailuresAreShownPerPartAndNothingFoundIsExitOne) {
  TFakeNetApi api;
  api.Status = os::kNetTimeout;
  TFakeSmbProbe probe;
  const auto run = RunServerInfo({"silent"}, api, probe);
  EXPECT_EQ(run.Code, kExitNothingFound);
  EXPECT_NE(run.Out.find("Server            error 1460 (no answer before the deadline)"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("SMB2 OS           no NTLM challenge"), std::string::npos);
  const auto json = nlohmann::json::parse(RunServerInfo({"silent", "--json"}, api, probe).Out);
  EXPECT_EQ(json["time"]["error"], os::kNetTimeout);
  EXPECT_TRUE(json["smb2"].is_null());
}

} // namespace
} // namespace ostrel::cli
