// TCP segments of the SYN sweep's raw socket (with IPv4 header).
#include "FuzzSupport.h"
#include "core/probes/codecs/TcpSegment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto bytes = fuzz::AsBytes(data, size);
  if (const auto segment = probes::ParseTcpDatagram(bytes)) {
    fuzz::Check(size >= 40, "a segment has an IPv4 and a TCP header");
    fuzz::Check(!(segment->IsSynAck() && segment->IsReset()), "SYN-ACK and RST exclude each other");
  }
  return 0;
}
