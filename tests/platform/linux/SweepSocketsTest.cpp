#include "platform/linux/LinuxSweepSockets.h"

#include "platform/linux/FileDescriptor.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

// The node-status sweep socket on loopback: a "name service" bound to 127.0.0.2 only, so the
// same port on 127.0.0.1 is closed and answers with ICMP port unreachable.
namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;

const net::TIPv4 kClosed = net::TIPv4::FromOctets(127, 0, 0, 1);
const net::TIPv4 kListening = net::TIPv4::FromOctets(127, 0, 0, 2);

sockaddr_in AddressOf(net::TIPv4 address, std::uint16_t port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr.s_addr = htonl(address.Value);
  result.sin_port = htons(port);
  return result;
}

class TNameService {
public:
  TNameService() : FSocket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address = AddressOf(kListening, 0);
    socklen_t length = sizeof address;
    if (::bind(FSocket.Get(), reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(FSocket.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
      FPort = ntohs(address.sin_port);
  }
  [[nodiscard]] std::uint16_t Port() const { return FPort; }

  // The next request within a second and whom it came from; empty when none came.
  std::vector<std::uint8_t> Receive(sockaddr_in& from) {
    pollfd wait{FSocket.Get(), POLLIN, 0};
    std::vector<std::uint8_t> data(1500);
    if (::poll(&wait, 1, 1000) != 1)
      return {};
    socklen_t length = sizeof from;
    const auto received = ::recvfrom(FSocket.Get(), data.data(), data.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &length);
    data.resize(received > 0 ? static_cast<std::size_t>(received) : 0);
    return data;
  }
  void Answer(const std::vector<std::uint8_t>& data, const sockaddr_in& to) {
    ::sendto(FSocket.Get(), data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to),
             sizeof to);
  }

private:
  TFileDescriptor FSocket;
  std::uint16_t FPort = 0;
};

// Every report the socket gives within about a second, stopping at the first answer.
std::vector<os::TSweepDatagram> ReceiveAll(TUdpNodeStatusSweepSocket& socket, std::size_t want) {
  std::vector<os::TSweepDatagram> reports;
  for (int round = 0; round < 10 && reports.size() < want; ++round) {
    if (auto report = socket.Receive(100ms))
      reports.push_back(std::move(*report));
  }
  return reports;
}

TEST(SweepSocketsTest, ARefusedRequestDoesNotCostTheNextHostItsRequest) {
  TNameService service;
  ASSERT_NE(service.Port(), 0);
  auto socket = TUdpNodeStatusSweepSocket::Open(service.Port());
  ASSERT_NE(socket, nullptr);

  const std::vector<std::uint8_t> first{0x12, 0x34, 1};
  const std::vector<std::uint8_t> second{0x56, 0x78, 2};
  ASSERT_TRUE(socket->Send(kClosed, first));
  // Loopback turns the request into "port unreachable" at once; the report now waits in the
  // socket, unread, as it does while the sweep sends to the next hosts.
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(socket->Send(kListening, second));

  sockaddr_in from{};
  EXPECT_EQ(service.Receive(from), second);

  const auto reports = ReceiveAll(*socket, 1);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].Peer, kClosed);
  EXPECT_TRUE(reports[0].Refused);
}

TEST(SweepSocketsTest, TakesAnswersOnlyFromTheNameServicePort) {
  TNameService service;
  ASSERT_NE(service.Port(), 0);
  auto socket = TUdpNodeStatusSweepSocket::Open(service.Port());
  ASSERT_NE(socket, nullptr);
  ASSERT_TRUE(socket->Send(kListening, {0x01, 0x02}));
  sockaddr_in from{};
  ASSERT_EQ(service.Receive(from), (std::vector<std::uint8_t>{0x01, 0x02}));

  // An answer from another port of the same host is not the name service's.
  TFileDescriptor stranger(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  const sockaddr_in strangerAddress = AddressOf(kListening, 0);
  ASSERT_EQ(::bind(stranger.Get(), reinterpret_cast<const sockaddr*>(&strangerAddress),
                   sizeof strangerAddress),
            0);
  const std::vector<std::uint8_t> forged{0x01, 0x02, 0xEE};
  ::sendto(stranger.Get(), forged.data(), forged.size(), 0, reinterpret_cast<sockaddr*>(&from),
           sizeof from);
  const std::vector<std::uint8_t> answer{0x01, 0x02, 0x84, 0x00};
  service.Answer(answer, from);

  const auto reports = ReceiveAll(*socket, 2);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].Peer, kListening);
  EXPECT_FALSE(reports[0].Refused);
  EXPECT_EQ(reports[0].Bytes, answer);
}

} // namespace
} // namespace ostrel::platform::linux_os
