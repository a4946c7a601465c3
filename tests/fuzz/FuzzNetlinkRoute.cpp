// Netlink answers to the route query of the ARP probe (RTM_NEWROUTE or NLMSG_ERROR).
#include "FuzzSupport.h"
#include "platform/linux/RouteLookup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const std::uint32_t sequence = size >= 12 ? static_cast<std::uint32_t>(data[8]) |
                                                  (static_cast<std::uint32_t>(data[9]) << 8) |
                                                  (static_cast<std::uint32_t>(data[10]) << 16) |
                                                  (static_cast<std::uint32_t>(data[11]) << 24)
                                            : 1;
  (void)platform::linux_os::ParseRouteReply(fuzz::AsBytes(data, size), sequence);
  return 0;
}
