#include "platform/linux/LinuxSmbOsProbe.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;
using TByteVector = std::vector<std::uint8_t>;

TByteVector Framed(const std::string& fixture) {
  std::ifstream file(std::string(OSTREL_TEST_DATA_DIR) + "/probes/" + fixture);
  std::stringstream text;
  text << file.rdbuf();
  TByteVector bytes;
  std::string hex;
  while (text >> hex)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
  const auto size = bytes.size();
  bytes.insert(bytes.begin(),
               {0, static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 8),
                static_cast<std::uint8_t>(size)});
  return bytes;
}

// A one-connection SMB server on 127.0.0.1: after each request it reads, it sends the next
// scripted answer; with no answer left it keeps the connection open and silent until closed.
class TScriptedServer {
public:
  explicit TScriptedServer(std::vector<TByteVector> answers)
      : FListener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(FListener, 1), 0);
    ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this, answers = std::move(answers)] {
      const int peer = ::accept(FListener, nullptr, nullptr);
      if (peer < 0)
        return;
      std::array<std::uint8_t, 4096> buffer{};
      for (const auto& answer : answers) {
        if (::recv(peer, buffer.data(), buffer.size(), 0) <= 0)
          break;
        ::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
      // Silent until the client goes away.
      while (::recv(peer, buffer.data(), buffer.size(), 0) > 0) {
      }
      ::close(peer);
    });
  }
  ~TScriptedServer() {
    ::shutdown(FListener, SHUT_RDWR);
    FThread.join();
    ::close(FListener);
  }
  TScriptedServer(const TScriptedServer&) = delete;
  TScriptedServer& operator=(const TScriptedServer&) = delete;
  [[nodiscard]] std::uint16_t Port() const { return FPort; }

private:
  int FListener;
  std::uint16_t FPort = 0;
  std::thread FThread;
};

class TNoResolver final : public os::IResolver {
public:
  std::vector<os::TResolvedAddress> ResolveName(const std::string&, os::TAddressFamily) override {
    ++Asked;
    return {};
  }
  std::string NameOfAddress(const os::TResolvedAddress&, bool) override { return {}; }
  int Asked = 0;
};

TEST(LinuxSmbOsProbeTest, ReadsTheChallengeOfARecordedSambaExchange) {
  TScriptedServer server(
      {Framed("samba-smb2-negotiate.hex"), Framed("samba-smb2-session-setup.hex")});
  TNoResolver resolver;
  TLinuxSmbOsProbe probe(resolver, 5s, server.Port());
  const auto info = probe.Probe("127.0.0.1");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Major, 6);
  EXPECT_EQ(info->Minor, 1);
  EXPECT_EQ(info->NetBIOSComputer, "LABFILES");
  EXPECT_EQ(resolver.Asked, 0) << "an address is not resolved";
}

TEST(LinuxSmbOsProbeTest, SilentBrokenOrAbsentServersGiveNothing) {
  struct TCase {
    const char* Name;
    std::vector<TByteVector> Answers;
  };
  const std::vector<TCase> cases = {
      {"silent after connect", {}},
      {"silent after NEGOTIATE", {Framed("samba-smb2-negotiate.hex")}},
      {"session setup answer to NEGOTIATE", {Framed("samba-smb2-session-setup.hex")}},
      {"frame longer than allowed", {{0x00, 0xFF, 0xFF, 0xFF, 0xFE, 'S', 'M', 'B'}}},
      {"cut frame", {{0x00, 0x00, 0x00, 0x50, 0xFE, 'S', 'M', 'B'}}},
  };
  for (const auto& [name, answers] : cases) {
    SCOPED_TRACE(name);
    TScriptedServer server(answers);
    TNoResolver resolver;
    TLinuxSmbOsProbe probe(resolver, 500ms, server.Port());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe.Probe("127.0.0.1"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the deadline ends the wait";
  }
  TNoResolver resolver;
  TLinuxSmbOsProbe unknown(resolver, 500ms, 1);
  EXPECT_FALSE(unknown.Probe("no-such-host"));
  EXPECT_EQ(resolver.Asked, 1);
}

} // namespace
} // namespace ostrel::platform::linux_os
