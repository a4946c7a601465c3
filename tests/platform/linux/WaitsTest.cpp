// No time-out can turn into a negative (endless) poll, the waits of
// the ICMP and TCP probes end soon after Cancel, and the ping-socket path takes an answer only
// from the host it asked, as the raw path does.
#include "platform/linux/Deadline.h"
#include "platform/linux/IcmpPacket.h"
#include "platform/linux/LinuxIcmpEcho.h"
#include "platform/linux/LinuxTcpConnector.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <net/route.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;

// A silent host: inside the network namespace of EnterSilentNetwork, where its packets are dropped.
const net::TIPv4 kSilent = net::TIPv4::FromOctets(192, 0, 2, 77);

// Gives the calling process a network namespace of its own with only loopback, up, and
// 192.0.2.0/24 routed into loopback: what is sent there comes back to a stack that does not
// forward, and is dropped without an answer. No packet can reach a real network. False where
// namespaces cannot be made (no privilege).
bool EnterSilentNetwork() {
  if (::unshare(CLONE_NEWNET) != 0)
    return false;
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0)
    return false;
  ifreq loopback{};
  std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ::ioctl(fd, SIOCGIFFLAGS, &loopback) == 0;
  loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
  ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &loopback) == 0;
  rtentry route{};
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_addr.s_addr = htonl(0xC0000200U);
  sockaddr_in mask{};
  mask.sin_family = AF_INET;
  mask.sin_addr.s_addr = htonl(0xFFFFFF00U);
  std::memcpy(&route.rt_dst, &destination, sizeof destination);
  std::memcpy(&route.rt_genmask, &mask, sizeof mask);
  route.rt_flags = RTF_UP;
  char device[] = "lo";
  route.rt_dev = device;
  ok = ok && ::ioctl(fd, SIOCADDRT, &route) == 0;
  ::close(fd);
  return ok;
}

// Whether a child process can make its network namespace here.
bool CanMakeSilentNetwork() {
  const pid_t child = ::fork();
  if (child == 0)
    std::_Exit(EnterSilentNetwork() ? 0 : 1);
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST(WaitsTest, ALongTimeOutNeverBecomesANegativePollTime) {
  const TDeadline deadline{std::chrono::milliseconds(4'000'000'000LL)};
  EXPECT_EQ(deadline.RemainingMs(), std::numeric_limits<int>::max());
  EXPECT_EQ(deadline.RemainingMs(100ms), 100);
  const TDeadline passed{0ms};
  EXPECT_EQ(passed.RemainingMs(100ms), 0);
}

// Runs `wait` with a cancel counter that is set after 200 ms; returns how long the wait took.
template <typename TWait> std::chrono::milliseconds TimeWithCancel(TWait wait) {
  std::atomic<std::int64_t> cancel{0};
  std::thread presser([&] {
    std::this_thread::sleep_for(200ms);
    cancel = 1;
  });
  const auto start = std::chrono::steady_clock::now();
  wait(&cancel);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  presser.join();
  return took;
}

// Exit codes of the child: 0 the wait ended in time, 1 it did not, 2 no namespace, 3 no ICMP.
TEST(WaitsTest, AnEchoWaitEndsSoonAfterCancel) {
  if (!CanMakeSilentNetwork())
    GTEST_SKIP() << "no network namespace can be made here (needs root)";
  EXPECT_EXIT(
      {
        if (!EnterSilentNetwork())
          std::_Exit(2);
        TLinuxIcmpEcho icmp;
        if (!icmp.IsAvailable())
          std::_Exit(3);
        const auto took = TimeWithCancel(
            [&](const os::TCancelCounter* cancel) { (void)icmp.Echo(kSilent, 64, 10000, cancel); });
        std::_Exit(took < 1500ms ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(WaitsTest, AConnectWaitEndsSoonAfterCancel) {
  if (!CanMakeSilentNetwork())
    GTEST_SKIP() << "no network namespace can be made here (needs root)";
  EXPECT_EXIT(
      {
        if (!EnterSilentNetwork())
          std::_Exit(2);
        TLinuxTcpConnector connector;
        const auto took = TimeWithCancel([&](const os::TCancelCounter* cancel) {
          (void)connector.ConnectAll(kSilent, {9, 10}, 10, cancel);
        });
        std::_Exit(took < 1500ms ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(WaitsTest, AnAnswerFromAnotherHostIsNotTaken) {
  const net::TIPv4 asked = net::TIPv4::FromOctets(10, 0, 0, 5);
  const net::TIPv4 other = net::TIPv4::FromOctets(10, 0, 0, 6);
  // An echo reply (type 0) with identifier 7 and sequence 42, as a ping socket hands it over.
  auto reply = BuildEchoRequest(7, 42, "payload");
  reply[0] = 0;
  reply[2] = 0;
  reply[3] = 0;
  const auto sum = InternetChecksum(reply);
  reply[2] = static_cast<std::uint8_t>(sum >> 8);
  reply[3] = static_cast<std::uint8_t>(sum & 0xFF);
  EXPECT_TRUE(AnswersRequest(ParsePingSocketReply(reply, asked), asked, 42));
  EXPECT_FALSE(AnswersRequest(ParsePingSocketReply(reply, other), asked, 42));
  EXPECT_FALSE(AnswersRequest(ParsePingSocketReply(reply, asked), asked, 43));
  EXPECT_FALSE(AnswersRequest(std::nullopt, asked, 42));
}

} // namespace
} // namespace ostrel::platform::linux_os
