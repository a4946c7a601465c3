#include "platform/linux/LinuxBroadcastSender.h"

#include "core/Error.h"
#include "platform/linux/FileDescriptor.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Broadcasts are sent only in the lab (tests/lab/wol); here every datagram goes to loopback.
namespace ostrel::platform::linux_os {
namespace {

// A UDP socket on 127.0.0.1 and an ephemeral port.
class TLoopbackReceiver {
public:
  TLoopbackReceiver() : FSocket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(FSocket.Get(), reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(FSocket.Get(), reinterpret_cast<sockaddr*>(&address), &length) == 0)
      FPort = ntohs(address.sin_port);
  }
  [[nodiscard]] std::uint16_t Port() const { return FPort; }
  // The next datagram within the wait; empty when none came.
  std::vector<std::uint8_t> Receive(int waitMilliseconds = 1000) {
    pollfd wait{FSocket.Get(), POLLIN, 0};
    std::vector<std::uint8_t> data(2048);
    if (::poll(&wait, 1, waitMilliseconds) != 1)
      return {};
    const auto length = ::recv(FSocket.Get(), data.data(), data.size(), 0);
    data.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return data;
  }

private:
  TFileDescriptor FSocket;
  std::uint16_t FPort = 0;
};

TEST(LinuxBroadcastSenderTest, SendsThePayloadToEveryAddress) {
  TLoopbackReceiver receiver;
  ASSERT_NE(receiver.Port(), 0);
  std::vector<std::uint8_t> payload(117);
  for (std::size_t i = 0; i < payload.size(); ++i)
    payload[i] = static_cast<std::uint8_t>(i * 7 + 1);
  TLinuxBroadcastSender sender;
  sender.Send(payload, {"127.0.0.1", "127.0.0.1"}, receiver.Port(), "");
  EXPECT_EQ(receiver.Receive(), payload);
  EXPECT_EQ(receiver.Receive(), payload);
  if (::geteuid() == 0) {
    sender.Send(payload, {"127.0.0.1"}, receiver.Port(), "lo");
    EXPECT_EQ(receiver.Receive(), payload);
  }
}

TEST(LinuxBroadcastSenderTest, BadInputIsRefusedBeforeAnythingIsSent) {
  TLoopbackReceiver receiver;
  TLinuxBroadcastSender sender;
  const std::vector<std::uint8_t> payload{1, 2, 3};
  struct TCase {
    std::vector<std::string> Addresses;
    std::string Interface;
    std::string Message;
  };
  const TCase cases[] = {
      {{"127.0.0.1", "192.0.2.300"}, "", "'192.0.2.300' is not a valid IPv4 address"},
      {{"127.0.0.1", ""}, "", "'' is not a valid IPv4 address"},
      {{"127.0.0.1"}, "an-interface-name-too-long", "'an-interface-name-too-long' is not a valid"},
      {{"127.0.0.1"}, "nosuchif0", "Cannot send through the interface 'nosuchif0'"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Message);
    try {
      sender.Send(payload, testCase.Addresses, receiver.Port(), testCase.Interface);
      ADD_FAILURE() << "no error";
    } catch (const EOstrelError& error) {
      EXPECT_NE(std::string(error.what()).find(testCase.Message), std::string::npos)
          << error.what();
    }
    EXPECT_TRUE(receiver.Receive(200).empty());
  }
}

} // namespace
} // namespace ostrel::platform::linux_os
