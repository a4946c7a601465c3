// ICMP datagrams of the raw socket (with IPv4 header) and of ping sockets.
#include "FuzzSupport.h"
#include "platform/linux/IcmpPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto bytes = fuzz::AsBytes(data, size);
  const auto raw = platform::linux_os::ParseRawIcmp(bytes);
  const net::TIPv4 peer = net::TIPv4::FromOctets(10, 0, 0, 5);
  const auto ping = platform::linux_os::ParsePingSocketReply(bytes, peer);
  if (ping) {
    fuzz::Check(ping->Peer == peer, "a ping-socket answer names the sender it was given");
    fuzz::Check(!platform::linux_os::AnswersRequest(ping, net::TIPv4::FromOctets(10, 0, 0, 6),
                                                    ping->Sequence),
                "an answer from another host is never taken");
  }
  if (raw)
    (void)platform::linux_os::AnswersRequest(raw, peer, raw->Sequence);
  (void)platform::linux_os::InternetChecksum(bytes);
  return 0;
}
