#include "platform/linux/LinuxTcpConnector.h"

#include "core/probes/TcpPorts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <chrono>
#include <thread>
#include <vector>

namespace ostrel::platform::linux_os {
namespace {

const net::TIPv4 kLoopback = net::TIPv4::FromOctets(127, 0, 0, 1);

// A TCP socket bound to 127.0.0.1 on a free port, listening or not.
class TLoopbackPort {
public:
  explicit TLoopbackPort(bool listen, int backlog = 8) : FFd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    if (listen) {
      EXPECT_EQ(::listen(FFd, backlog), 0);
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

// A listener whose accept queue is full: the kernel drops further SYNs, so a connect to it gets
// no answer before its time-out, as from a filtered port.
class TSilentLoopbackPort {
public:
  TSilentLoopbackPort() {
    // A queue of backlog 0 takes one connection; fill until a connect stays unanswered.
    for (int i = 0; i < 4; ++i) {
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      FFillers.push_back(filler);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(FListener.Port());
      if (::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        continue;
      pollfd waiter{filler, POLLOUT, 0};
      if (::poll(&waiter, 1, 300) == 0)
        return;
    }
    ADD_FAILURE() << "the accept queue did not fill";
  }
  ~TSilentLoopbackPort() {
    for (const int filler : FFillers)
      ::close(filler);
  }
  TSilentLoopbackPort(const TSilentLoopbackPort&) = delete;
  TSilentLoopbackPort& operator=(const TSilentLoopbackPort&) = delete;
  [[nodiscard]] std::uint16_t Port() const { return FListener.Port(); }

private:
  TLoopbackPort FListener{true, 0};
  std::vector<int> FFillers;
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

TEST(LinuxTcpConnectorTest, ConnectAllWaitsForSilentPortsTogether) {
  TLinuxTcpConnector connector;
  const TLoopbackPort first(true);
  const TLoopbackPort closed(false);
  const TSilentLoopbackPort silent1;
  const TSilentLoopbackPort silent2;
  const TSilentLoopbackPort silent3;
  const TLoopbackPort second(true);
  const std::vector<std::uint16_t> ports = {first.Port(),   closed.Port(),  silent1.Port(),
                                            silent2.Port(), silent3.Port(), second.Port()};
  const auto start = std::chrono::steady_clock::now();
  const auto open = connector.ConnectAll(kLoopback, ports, 1, nullptr);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(open, (std::vector<bool>{true, false, false, false, false, true}));
  // The silent ports waited their time-out, all three at the same time.
  EXPECT_GE(elapsed, std::chrono::milliseconds(900));
  EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
}

// ProbePorts gives a silent port up after the learned wait, not the 5 s ceiling: from the round
// trip it is given, or from the first port that answers; never before the kernel's first SYN
// retransmission (1 s) could have been answered. ConnectAll keeps its fixed time-out.
TEST(LinuxTcpConnectorTest, ProbePortsLearnsTheWaitFromTheLink) {
  TLinuxTcpConnector connector;
  const TLoopbackPort open(true);
  const TLoopbackPort closed(false);
  const TSilentLoopbackPort silent;
  struct TCase {
    const char* Name;
    std::vector<std::uint16_t> Ports;
    std::int64_t RoundTripMs;
    std::vector<bool> Open;
  };
  const std::vector<TCase> cases = {
      {"learned from the refused port", {closed.Port(), silent.Port()}, -1, {false, false}},
      {"learned from the open port", {silent.Port(), open.Port()}, -1, {false, true}},
      {"given by the scan", {silent.Port()}, 1, {false}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    const auto start = std::chrono::steady_clock::now();
    const auto result = connector.ProbePorts(kLoopback, testCase.Ports,
                                             os::TPortProbe{5, testCase.RoundTripMs}, nullptr);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result, testCase.Open);
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000));
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000)) << "the 5 s ceiling was waited";
  }
  // Nothing answers and nothing is known: the ceiling.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(connector.ProbePorts(kLoopback, {silent.Port()}, os::TPortProbe{2, -1}, nullptr),
            std::vector<bool>{false});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
}

TEST(LinuxTcpConnectorTest, ConnectAllRefillsItsWindowPastTheLimit) {
  TLinuxTcpConnector connector;
  const TLoopbackPort closed(false);
  const TLoopbackPort open(true);
  std::vector<std::uint16_t> ports(TLinuxTcpConnector::kMaxInFlight + 40, closed.Port());
  ports.push_back(open.Port());
  std::vector<bool> expected(ports.size(), false);
  expected.back() = true;
  EXPECT_EQ(connector.ConnectAll(kLoopback, ports, 5, nullptr), expected);
}

TEST(LinuxTcpConnectorTest, ConnectAllWaitsForDescriptorsInsteadOfGivingUp) {
  const TLoopbackPort open(true);
  const TSilentLoopbackPort silent1;
  const TSilentLoopbackPort silent2;
  // In a child process: room for two more descriptors, both taken by the silent ports; the open
  // port gets its socket once they time out, and must not read as closed.
  EXPECT_EXIT(
      {
        // A first call while descriptors are plenty: the sanitizer build checks the object's
        // dynamic type on member calls and needs descriptors of its own the first time.
        TLinuxTcpConnector connector;
        (void)connector.ConnectAll(kLoopback, {}, 1, nullptr);
        const int next = ::dup(0);
        ::close(next);
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(next) + 2;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
          ::_exit(2);
        const auto result = connector.ConnectAll(
            kLoopback, {silent1.Port(), silent2.Port(), open.Port()}, 1, nullptr);
        ::_exit(result == std::vector<bool>{false, false, true} ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LinuxTcpConnectorTest, CancelEndsConnectAllAndKeepsOpenPorts) {
  TLinuxTcpConnector connector;
  const TLoopbackPort open(true);
  const TSilentLoopbackPort silent;
  std::atomic<std::int64_t> cancel{0};
  std::thread canceller([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = 1;
  });
  const auto start = std::chrono::steady_clock::now();
  const auto result = connector.ConnectAll(kLoopback, {open.Port(), silent.Port()}, 5, &cancel);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  canceller.join();
  EXPECT_EQ(result, (std::vector<bool>{true, false}));
  EXPECT_LT(elapsed, std::chrono::seconds(2)) << "the cancel must end the wait";
}

} // namespace
} // namespace ostrel::platform::linux_os
