// ARP replies read from a packet socket.
#include "FuzzSupport.h"
#include "platform/linux/LinuxArpRequester.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const net::TIPv4 target = size >= 18
                                ? net::TIPv4::FromOctets(data[14], data[15], data[16], data[17])
                                : net::TIPv4::FromOctets(192, 168, 1, 1);
  const auto mac = platform::linux_os::ParseArpReply(fuzz::AsBytes(data, size), target);
  if (mac)
    fuzz::Check(mac->size() == 6, "a MAC has six bytes");
  return 0;
}
