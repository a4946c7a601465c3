#include "platform/linux/LinuxStreamExchange.h"
#include "core/lookup/WhoisClient.h"

#include "support/LoopbackTcpServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;
using lookup::TWhoisAnswer;
using lookup::TWhoisEndpoint;
using lookup::TWhoisLimits;
using ostrel::test::TLoopbackTcpServer;

TWhoisAnswer QueryWhois(const TWhoisEndpoint& server, const std::string& query,
                        const TWhoisLimits& limits = {}) {
  TLinuxStreamExchange exchange;
  return lookup::QueryWhois(exchange, server, query, limits);
}

TWhoisEndpoint Loopback(const TLoopbackTcpServer& server) {
  return {"127.0.0.1", server.Port()};
}

TEST(LinuxStreamExchangeTest, SendsOneQueryLineAndReadsUntilTheServerCloses) {
  TLoopbackTcpServer server([](const std::string&, const TLoopbackTcpServer::TSend& send) {
    send("Domain: example.com\r\n");
    send("Registrant: Example\r\n");
    return true;
  });
  const TWhoisAnswer answer = QueryWhois(Loopback(server), "example.com");
  EXPECT_TRUE(answer.Ok) << answer.Error;
  EXPECT_EQ(answer.Error, ""); // a complete answer carries no error
  EXPECT_EQ(answer.Bytes, "Domain: example.com\r\nRegistrant: Example\r\n");
  EXPECT_FALSE(answer.Truncated);
  EXPECT_EQ(server.Requests(), std::vector<std::string>{"example.com\r\n"});
}

TEST(LinuxStreamExchangeTest, AServerThatNeverClosesEndsAtTheDeadlineWithWhatArrived) {
  TLoopbackTcpServer server([](const std::string&, const TLoopbackTcpServer::TSend& send) {
    send("partial answer\r\n");
    return false;
  });
  TWhoisLimits limits;
  limits.ReadTimeout = 300ms;
  const auto started = std::chrono::steady_clock::now();
  const TWhoisAnswer answer = QueryWhois(Loopback(server), "example.com", limits);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_FALSE(answer.Ok);
  EXPECT_EQ(answer.Bytes, "partial answer\r\n");
  EXPECT_EQ(answer.Error, "the answer did not end in time");
}

TEST(LinuxStreamExchangeTest, AnAnswerOverTheCapIsCutAndMarked) {
  TLoopbackTcpServer server([](const std::string&, const TLoopbackTcpServer::TSend& send) {
    const std::string block(64 * 1024, 'x');
    for (int i = 0; i < 160 && send(block); ++i) { // 10 MB
    }
    return true;
  });
  TWhoisLimits limits;
  limits.MaxBytes = 100000;
  const TWhoisAnswer answer = QueryWhois(Loopback(server), "big.example", limits);
  EXPECT_TRUE(answer.Ok);
  EXPECT_TRUE(answer.Truncated);
  EXPECT_EQ(answer.Bytes.size(), 100000U);
  EXPECT_NE(answer.Error.find("100000"), std::string::npos);
}

TEST(LinuxStreamExchangeTest, AnAnswerOfExactlyTheCapIsComplete) {
  TLoopbackTcpServer server(TLoopbackTcpServer::Answer(std::string(1000, 'y')));
  TWhoisLimits limits;
  limits.MaxBytes = 1000;
  const TWhoisAnswer answer = QueryWhois(Loopback(server), "q", limits);
  EXPECT_TRUE(answer.Ok);
  EXPECT_FALSE(answer.Truncated);
  EXPECT_EQ(answer.Error, "");
  EXPECT_EQ(answer.Bytes.size(), 1000U);
}

TEST(LinuxStreamExchangeTest, ARefusedConnectionGivesAnErrorNotAnException) {
  const TWhoisAnswer refused = QueryWhois({"127.0.0.1", ostrel::test::UnusedLoopbackPort()}, "q");
  EXPECT_FALSE(refused.Ok);
  EXPECT_TRUE(refused.Bytes.empty());
  EXPECT_NE(refused.Error.find("cannot connect to 127.0.0.1:"), std::string::npos) << refused.Error;
}

} // namespace
} // namespace ostrel::platform::linux_os
