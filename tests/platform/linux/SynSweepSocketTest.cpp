// The SYN sweep on loopback (needs CAP_NET_RAW; skipped without it): the raw socket's answers,
// and the sweep through the connector the probes get, against what connects find.
#include "platform/linux/LinuxSynSweepSocket.h"
#include "platform/linux/LinuxTcpConnector.h"

#include "core/probes/TcpPorts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;

const net::TIPv4 kLocalHost = net::TIPv4::FromOctets(127, 0, 0, 1);

// A TCP socket bound to a free loopback port, listening or not (not: the port refuses).
class TPort {
public:
  explicit TPort(bool listen) : FFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    FPort = ntohs(address.sin_port);
    if (listen) {
      EXPECT_EQ(::listen(FFd, 16), 0);
    }
  }
  ~TPort() { ::close(FFd); }
  TPort(const TPort&) = delete;
  TPort& operator=(const TPort&) = delete;
  [[nodiscard]] std::uint16_t Port() const { return FPort; }

private:
  int FFd;
  std::uint16_t FPort = 0;
};

TEST(SynSweepSocketTest, SynAckForAListenerRstForARefusedPort) {
  auto socket = TLinuxSynSweepSocket::Open();
  if (!socket)
    GTEST_SKIP() << "no CAP_NET_RAW here";
  const TPort open(true);
  const TPort closed(false);
  ASSERT_TRUE(socket->Send(kLocalHost, open.Port(), 1000));
  ASSERT_TRUE(socket->Send(kLocalHost, closed.Port(), 2000));
  std::map<std::uint16_t, os::TSynAnswer> answers;
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (answers.size() < 2 && std::chrono::steady_clock::now() < end) {
    if (const auto answer = socket->Receive(200ms); answer && answer->Peer == kLocalHost)
      answers.emplace(answer->Port, *answer);
  }
  ASSERT_EQ(answers.count(open.Port()), 1U);
  EXPECT_TRUE(answers[open.Port()].Open);
  EXPECT_EQ(answers[open.Port()].Acknowledgment, 1001U);
  ASSERT_EQ(answers.count(closed.Port()), 1U);
  EXPECT_FALSE(answers[closed.Port()].Open);
  EXPECT_EQ(answers[closed.Port()].Acknowledgment, 2001U);
}

// The connector of the probes sweeps when it may and finds what connects find: a port is open
// exactly when a connect would have been established.
TEST(SynSweepSocketTest, TheSweepFindsWhatConnectsFind) {
  if (!TLinuxSynSweepSocket::Open())
    GTEST_SKIP() << "no CAP_NET_RAW here";
  const TPort first(true);
  const TPort closed(false);
  const TPort second(true);
  const std::string list = std::to_string(first.Port()) + "," + std::to_string(closed.Port()) +
                           "," + std::to_string(second.Port()) + "-" +
                           std::to_string(second.Port());
  const auto sweeping = MakeTcpConnector();
  TLinuxTcpConnector connects;
  std::string swept;
  std::string connected;
  EXPECT_TRUE(probes::ProbeTCPPorts("127.0.0.1", list, swept, *sweeping, nullptr, 0));
  EXPECT_TRUE(probes::ProbeTCPPorts("127.0.0.1", list, connected, connects, nullptr, 0));
  EXPECT_EQ(swept, std::to_string(first.Port()) + "," + std::to_string(second.Port()));
  EXPECT_EQ(swept, connected);
}

} // namespace
} // namespace ostrel::platform::linux_os
