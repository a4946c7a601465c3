#include "cli/Cli.h"
#include "support/CliRunner.h"

#include "core/probes/Ping.h"
#include "platform/linux/LinuxIcmpEcho.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ostrel::cli {
namespace {

TEST(ProbeCommandsTest, BadInputIsToldAndFails) {
  struct TCase {
    std::vector<std::string> Args;
    const char* Message;
  };
  const std::vector<TCase> cases = {
      {{"ping"}, "expected ADDR"},
      {{"ping", "10.0.0"}, "'10.0.0' is not a valid IPv4 address"},
      {{"ping", "127.0.0.1", "x"}, "RETRIES must be 0 to 255"},
      {{"ping", "127.0.0.1", "1", "0"}, "TIMEOUT_MS 1 to 60000"},
      {{"arp"}, "expected one IPv4 address"},
      {{"arp", "300.1.1.1"}, "'300.1.1.1' is not a valid IPv4 address"},
      {{"netbios", "host name"}, "'host name' is not a valid IPv4 address"},
      {{"resolve"}, "expected one host name or IPv4 address"},
      {{"ports", "127.0.0.1"}, "expected ADDR and a port list"},
      {{"ports", "1.2.3", "80"}, "'1.2.3' is not a valid IPv4 address"},
      {{"ports", "127.0.0.1", "0,x"}, "bad port list: port 0 is out of range (1 to 65535)"},
      {{"ports", "127.0.0.1", "80", "x"}, "bad port list: 'x' is not a port or a range"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Args[0] + (testCase.Args.size() > 1 ? " " + testCase.Args[1] : ""));
    const auto run = ostrel::test::RunCliArgs(testCase.Args);
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_NE(run.Err.find(testCase.Message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
}

TEST(ProbeCommandsTest, PortsOnLoopback) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string port = std::to_string(ntohs(address.sin_port));

  // A single port as written, the open ports of a range in decimal.
  const auto run =
      ostrel::test::RunCliArgs({"ports", "127.0.0.1", "0" + port + ",", port + "-" + port});
  ::close(listener);
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "TCPPorts=0" + port + "," + port);
  EXPECT_NE(run.Out.find("\nPSTime="), std::string::npos);
}

TEST(ProbeCommandsTest, ResolveFromTheHostsFile) {
  const auto forward = ostrel::test::RunCliArgs({"resolve", "localhost"});
  EXPECT_EQ(forward.Code, kExitOk);
  EXPECT_NE(forward.Out.find("IPv4Addresses=127.0.0.1"), std::string::npos) << forward.Out;
  const auto reverse = ostrel::test::RunCliArgs({"resolve", "127.0.0.1"});
  EXPECT_EQ(reverse.Code, kExitOk);
  EXPECT_EQ(reverse.Out, "Name=localhost\n");
}

TEST(ProbeCommandsTest, PingLoopbackOrTellHowToEnableIcmp) {
  const auto run = ostrel::test::RunCliArgs({"ping", "127.0.0.1", "2", "1000"});
  const platform::linux_os::TLinuxIcmpEcho icmp;
  if (icmp.IsAvailable()) {
    EXPECT_EQ(run.Code, kExitOk);
    EXPECT_EQ(run.Out.rfind("PingTime=", 0), 0U);
    EXPECT_EQ(run.Err, "");
  } else {
    EXPECT_EQ(run.Code, kExitNothingFound);
    EXPECT_EQ(run.Out, "PingTime=-1\n");
    EXPECT_EQ(run.Err, std::string(probes::kIcmpUnavailableMessage) + "\n");
  }
}

TEST(ProbeCommandsTest, NetBIOSAndArpOfLoopbackFindNothingQuickly) {
  const auto netbios = ostrel::test::RunCliArgs({"netbios", "127.0.0.1"});
  EXPECT_EQ(netbios.Code, kExitNothingFound);
  EXPECT_EQ(netbios.Out, "Name=\nDomain=\nUser=\nMACAddress=\nNBTime=-1\n");
  const auto arp = ostrel::test::RunCliArgs({"arp", "127.0.0.1"});
  EXPECT_EQ(arp.Code, kExitNothingFound);
  EXPECT_EQ(arp.Out, "MACAddress=\nARPTime=-1\n");
}

} // namespace
} // namespace ostrel::cli
