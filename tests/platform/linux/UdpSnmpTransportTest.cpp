#include "platform/linux/UdpSnmpTransport.h"

#include "platform/linux/FileDescriptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>

namespace ostrel::platform::linux_os {
namespace {

using TByteVector = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

const net::TIPv4 kLoopback = net::TIPv4::FromOctets(127, 0, 0, 1);

TFileDescriptor BoundUdpSocket(std::uint16_t& port) {
  TFileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return socket;
}

// A loopback "agent": a UDP socket that the test thread reads and answers by hand.
struct TLoopbackAgent {
  std::uint16_t Port = 0;
  TFileDescriptor Socket = BoundUdpSocket(Port);

  // The next datagram and its sender, or empty when none came within `wait`.
  std::optional<std::pair<TByteVector, sockaddr_in>> Receive(std::chrono::milliseconds wait) {
    pollfd waiter{Socket.Get(), POLLIN, 0};
    if (::poll(&waiter, 1, static_cast<int>(wait.count())) <= 0)
      return std::nullopt;
    TByteVector buffer(2048);
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t size = ::recvfrom(Socket.Get(), buffer.data(), buffer.size(), 0,
                                    reinterpret_cast<sockaddr*>(&from), &length);
    if (size < 0)
      return std::nullopt;
    buffer.resize(static_cast<std::size_t>(size));
    return std::make_pair(buffer, from);
  }
  void Send(const TByteVector& datagram, const sockaddr_in& to, int fromSocket = -1) const {
    ::sendto(fromSocket >= 0 ? fromSocket : Socket.Get(), datagram.data(), datagram.size(), 0,
             reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
};

// Takes the reply whose first byte equals the request's first byte plus one.
bool IsAnswerTo(const TByteVector& request, std::span<const std::uint8_t> datagram) {
  return !datagram.empty() && datagram[0] == static_cast<std::uint8_t>(request[0] + 1);
}

TByteVector Exchange(std::uint16_t port, const TByteVector& request,
                     std::chrono::milliseconds wait) {
  TUdpSnmpTransport transport;
  return transport.Exchange(
      kLoopback, port, request,
      [&](std::span<const std::uint8_t> datagram) { return IsAnswerTo(request, datagram); }, wait);
}

TEST(UdpSnmpTransportTest, PassesOverStrangersAndUnacceptedReplies) {
  TLoopbackAgent agent;
  std::uint16_t strangerPort = 0;
  const TFileDescriptor stranger = BoundUdpSocket(strangerPort);
  auto reply = std::async(std::launch::async, [&] { return Exchange(agent.Port, {7, 1}, 5s); });
  const auto request = agent.Receive(5s);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->first, (TByteVector{7, 1}));
  agent.Send({8, 0xEE}, request->second, stranger.Get()); // the right bytes from another port
  agent.Send({9, 0xEE}, request->second);                 // the agent, but not taken
  agent.Send({8, 0x42}, request->second);
  EXPECT_EQ(reply.get(), (TByteVector{8, 0x42}));
}

TEST(UdpSnmpTransportTest, ResendsOnceAtHalfTheWait) {
  TLoopbackAgent agent;
  auto reply = std::async(std::launch::async, [&] { return Exchange(agent.Port, {1}, 2s); });
  const auto first = agent.Receive(5s);
  ASSERT_TRUE(first.has_value()) << "the request";
  const auto second = agent.Receive(5s);
  ASSERT_TRUE(second.has_value()) << "its second copy";
  EXPECT_EQ(second->first, first->first);
  agent.Send({2}, second->second);
  EXPECT_EQ(reply.get(), (TByteVector{2}));
  EXPECT_FALSE(agent.Receive(0ms).has_value()) << "no third copy";
}

TEST(UdpSnmpTransportTest, ClosedPortEndsTheWaitAtOnce) {
  std::uint16_t port = 0;
  { const TFileDescriptor closed = BoundUdpSocket(port); } // the port is free again
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Exchange(port, {1}, 30s).empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s)
      << "port unreachable ends the exchange instead of the 30 s wait";
}

TEST(UdpSnmpTransportTest, RefusesRequestsThatCannotBeSent) {
  TLoopbackAgent agent;
  EXPECT_TRUE(Exchange(agent.Port, {}, 1s).empty());
  EXPECT_TRUE(
      Exchange(agent.Port, TByteVector(TUdpSnmpTransport::kMaxDatagram + 1, 1), 1s).empty());
  EXPECT_FALSE(agent.Receive(0ms).has_value());
}

// The agent answers nobody until all twenty requests are in: only exchanges that wait side by
// side get answers. Were they serialised, the first would wait alone until its deadline.
TEST(UdpSnmpTransportTest, ConcurrentExchangesWaitSideBySide) {
  constexpr int kCount = 20;
  TLoopbackAgent agent;
  std::vector<std::future<TByteVector>> replies;
  for (int i = 0; i < kCount; ++i)
    replies.push_back(std::async(std::launch::async, [&agent, i] {
      return Exchange(agent.Port, {static_cast<std::uint8_t>(2 * i)}, 8s);
    }));
  std::vector<std::pair<TByteVector, sockaddr_in>> requests;
  std::set<std::uint16_t> ports;
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (ports.size() < kCount && std::chrono::steady_clock::now() < giveUp) {
    auto request = agent.Receive(1s);
    if (request && ports.insert(ntohs(request->second.sin_port)).second)
      requests.push_back(std::move(*request));
  }
  ASSERT_EQ(ports.size(), static_cast<std::size_t>(kCount)) << "each request has its own socket";
  for (const auto& [request, from] : requests)
    agent.Send({static_cast<std::uint8_t>(request[0] + 1)}, from);
  for (int i = 0; i < kCount; ++i)
    EXPECT_EQ(replies[static_cast<std::size_t>(i)].get(),
              (TByteVector{static_cast<std::uint8_t>(2 * i + 1)}));
}

} // namespace
} // namespace ostrel::platform::linux_os
