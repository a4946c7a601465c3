#include "platform/linux/LinuxSmbOsProbe.h"

#include "core/net/IPv4.h"
#include "core/probes/codecs/Smb2Ntlm.h"
#include "platform/linux/Deadline.h"
#include "platform/linux/LinuxTcpConnector.h"
#include "platform/linux/PollWait.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

namespace ostrel::platform::linux_os {

namespace {

bool SendAll(const TFileDescriptor& socket, const std::vector<std::uint8_t>& bytes,
             const TDeadline& deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (!WaitForDescriptor(socket.Get(), POLLOUT, deadline))
      return false;
    const auto count = ::send(socket.Get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (count <= 0)
      return false;
    sent += static_cast<std::size_t>(count);
  }
  return true;
}

bool ReceiveExactly(const TFileDescriptor& socket, std::vector<std::uint8_t>& bytes,
                    std::size_t size, const TDeadline& deadline) {
  bytes.assign(size, 0);
  return ReadFully(socket.Get(), bytes.data(), size, deadline);
}

// One framed message; empty on a bad frame, a closed connection or the deadline.
std::optional<std::vector<std::uint8_t>> ReceiveMessage(const TFileDescriptor& socket,
                                                        const TDeadline& deadline) {
  std::vector<std::uint8_t> header;
  if (!ReceiveExactly(socket, header, probes::kSmb2FrameHeaderSize, deadline))
    return std::nullopt;
  const auto length = probes::DecodeSmb2FrameLength(header);
  std::vector<std::uint8_t> message;
  if (!length || !ReceiveExactly(socket, message, *length, deadline))
    return std::nullopt;
  return message;
}

} // namespace

std::optional<os::TSmbOsInfo> TLinuxSmbOsProbe::Probe(const std::string& host) {
  const TDeadline deadline(FDeadline);
  net::TIPv4 address;
  if (net::IsIPv4(host)) {
    address = net::StrToIPv4(host);
  } else {
    const auto found = FResolver.ResolveName(host, os::TAddressFamily::IPv4);
    if (found.empty())
      return std::nullopt;
    address = found.front().IPv4;
  }
  const auto socket = OpenTcpConnection(address, FPort, deadline);
  if (!socket.IsValid() || !SendAll(socket, probes::EncodeSmb2Negotiate(), deadline))
    return std::nullopt;
  const auto negotiated = ReceiveMessage(socket, deadline);
  if (!negotiated || !probes::DecodeSmb2NegotiateResponse(*negotiated) ||
      !SendAll(socket, probes::EncodeSmb2SessionSetup(), deadline))
    return std::nullopt;
  const auto answer = ReceiveMessage(socket, deadline);
  if (!answer)
    return std::nullopt;
  const auto blob = probes::DecodeSmb2SessionSetupBlob(*answer);
  if (!blob)
    return std::nullopt;
  return probes::DecodeNtlmChallenge(*blob);
}

} // namespace ostrel::platform::linux_os
