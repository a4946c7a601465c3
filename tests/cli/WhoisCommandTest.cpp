#include "cli/LookupCommands.h"
#include "support/CliRunner.h"
#include "support/LoopbackTcpServer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ostrel::cli {
namespace {

using ostrel::test::TLoopbackTcpServer;

TEST(WhoisCommandTest, AsksTheGivenServerFollowsItsReferralAndPrintsJson) {
  TLoopbackTcpServer registrar(TLoopbackTcpServer::Answer(
      "Registrant Name: Example Holder\r\nRegistrar WHOIS Server: \x1b[2J\r\n"));
  TLoopbackTcpServer registry(TLoopbackTcpServer::Answer(
      "Domain Name: EXAMPLE.COM\r\nRegistrar WHOIS Server: " + registrar.Endpoint() + "\r\n"));
  const auto run = ostrel::test::RunCliArgs(
      {"whois", "--server", registry.Endpoint(), "www.example.com,", "other.example", "--json"});
  ASSERT_EQ(run.Code, kExitOk) << run.Err;
  auto requests = registry.Requests(); // the two queries run at the same time
  std::sort(requests.begin(), requests.end());
  EXPECT_EQ(requests, (std::vector<std::string>{"example.com\r\n", "other.example\r\n"}));
  EXPECT_EQ(registrar.Requests().size(), 2U);

  const auto json = nlohmann::json::parse(run.Out);
  ASSERT_EQ(json.size(), 2U);
  EXPECT_EQ(json[0]["query"], "www.example.com");
  EXPECT_EQ(json[0]["found"], true);
  ASSERT_EQ(json[0]["servers"].size(), 2U);
  EXPECT_EQ(json[0]["servers"][0]["server"], registry.Endpoint());
  EXPECT_EQ(json[0]["servers"][1]["server"], registrar.Endpoint());
  for (const auto& hop : json[0]["servers"])
    EXPECT_FALSE(hop.contains("error")) << hop.dump(); // both servers answered in full
  EXPECT_EQ(json[0]["servers"][0]["text"],
            "Domain Name: EXAMPLE.COM\nRegistrar WHOIS Server: " + registrar.Endpoint() + "\n");
  const std::string text = json[0]["text"];
  EXPECT_NE(text.find("Registrant Name: Example Holder"), std::string::npos);
  EXPECT_EQ(text.find('\x1b'), std::string::npos); // control characters are not passed on
}

TEST(WhoisCommandTest, TextOutputShowsEveryAnswerOfTheChainAndNoErrorWhereThereWasNone) {
  TLoopbackTcpServer registrar(TLoopbackTcpServer::Answer("Registrant Name: Example Holder\r\n"));
  TLoopbackTcpServer registry(TLoopbackTcpServer::Answer(
      "Domain Name: EXAMPLE.COM\r\nRegistrar WHOIS Server: " + registrar.Endpoint() + "\r\n"));
  const auto run =
      ostrel::test::RunCliArgs({"whois", "--server", registry.Endpoint(), "example.test"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(run.Out,
            "== example.test [" + registry.Endpoint() + " -> " + registrar.Endpoint() + "]\n-- " +
                registry.Endpoint() +
                "\nDomain Name: EXAMPLE.COM\nRegistrar WHOIS Server: " + registrar.Endpoint() +
                "\n-- " + registrar.Endpoint() + "\nRegistrant Name: Example Holder\n");
}

TEST(WhoisCommandTest, TextOutputNamesTheServersAndTheirFailures) {
  const std::uint16_t closed = ostrel::test::UnusedLoopbackPort();
  TLoopbackTcpServer registry(TLoopbackTcpServer::Answer(
      "Domain Name: EXAMPLE.COM\r\nRegistrar WHOIS Server: 127.0.0.1:" + std::to_string(closed) +
      "\r\n"));
  const auto run =
      ostrel::test::RunCliArgs({"whois", "--server", registry.Endpoint(), "example.com"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_NE(run.Out.find("== example.com [" + registry.Endpoint() + " -> 127.0.0.1:"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("cannot connect to 127.0.0.1:"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Domain Name: EXAMPLE.COM"), std::string::npos);
}

TEST(WhoisCommandTest, NoRecordAndBadInput) {
  TLoopbackTcpServer registry(TLoopbackTcpServer::Answer("No match for \"NOPE.COM\".\r\n"));
  const auto none =
      ostrel::test::RunCliArgs({"whois", "--server", registry.Endpoint(), "nope.com"});
  EXPECT_EQ(none.Code, kExitNothingFound);
  EXPECT_NE(none.Out.find("(no record found)"), std::string::npos);

  struct TCase {
    std::vector<std::string> Args;
    std::string Message;
  };
  const TCase cases[] = {
      {{"whois"}, "give domain names"},
      {{"whois", "--server"}, "--server needs"},
      {{"whois", "--server", "host:99999", "a.com"}, "'host:99999' is not a server"},
      {{"whois", "--colour", "a.com"}, "unknown option"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Message);
    const auto run = ostrel::test::RunCliArgs(item.Args);
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_NE(run.Err.find(item.Message), std::string::npos) << run.Err;
  }
}

} // namespace
} // namespace ostrel::cli
