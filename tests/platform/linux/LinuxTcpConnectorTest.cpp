#include "platform/linux/LinuxTcpConnector.h"

#include "core/probes/TcpPorts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace ostrel::platform::linux_os {
namespace {

const net::TIPv4 kLoopback = net::TIPv4::FromOctets(127, 0, 0, 1);

// A TCP socket bound to 127.0.0.1 on a free port, listening or not.
class TLoopbackPort {
public:
  explicit TLoopbackPort(bool listen) : FFd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    if (listen) {
      EXPECT_EQ(::listen(FFd, 8), 0);
    }
  }
  ~TLoopbackPort() { ::close(FFd); }
  TLoopbackPort(const TLoopbackPort&) = delete;
  TLoopbackPort& operator=(const TLoopbackPort&) = delete;
  [[nodiscard]] std::uint16_t Port() const { return FPort; }

private:
  int FFd;
  std::uint16_t FPort = 0;
};

TEST(LinuxTcpConnectorTest, OpenAndRefusedPortsAnswerAtOnce) {
  TLinuxTcpConnector connector;
  const TLoopbackPort open(true);
  // Bound but not listening: the kernel refuses connections to it, and no one else can take it.
  const TLoopbackPort closed(false);
  for (const int timeout : {5, -1}) {
    SCOPED_TRACE(timeout);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(connector.Connect(kLoopback, open.Port(), timeout));
    EXPECT_FALSE(connector.Connect(kLoopback, closed.Port(), timeout));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "a refused port must not cost the time-out";
  }
}

TEST(LinuxTcpConnectorTest, ProbeTCPPortsOnLoopback) {
  TLinuxTcpConnector connector;
  const TLoopbackPort first(true);
  const TLoopbackPort closed(false);
  const TLoopbackPort second(true);
  const std::string list = std::to_string(first.Port()) + "," + std::to_string(closed.Port()) +
                           " " + std::to_string(second.Port());
  std::string ports;
  EXPECT_TRUE(probes::ProbeTCPPorts("127.0.0.1", list, ports, connector));
  EXPECT_EQ(ports, std::to_string(first.Port()) + "," + std::to_string(second.Port()));
}

} // namespace
} // namespace ostrel::platform::linux_os
