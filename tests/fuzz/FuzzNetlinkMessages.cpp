// Netlink answers and notifications of the local-network reader: the message split, the link,
// address, route and neighbour parsers, and the change filter.
#include "FuzzSupport.h"
#include "platform/linux/Netlink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  using namespace ostrel::platform::linux_os;
  const TBytes bytes = fuzz::AsBytes(data, size);
  const std::uint32_t sequence = size >= 12 ? static_cast<std::uint32_t>(data[8]) |
                                                  (static_cast<std::uint32_t>(data[9]) << 8) |
                                                  (static_cast<std::uint32_t>(data[10]) << 16) |
                                                  (static_cast<std::uint32_t>(data[11]) << 24)
                                            : 1;
  const TNetlinkBatch batch = SplitNetlinkMessages(bytes, sequence);
  for (const TBytes message : batch.Messages) {
    fuzz::Check(message.data() >= data && message.data() + message.size() <= data + size,
                "a message lies inside the answer");
    (void)ParseLinkMessage(message);
    (void)ParseAddressMessage(message);
    (void)ParseRouteMessage(message);
    (void)ParseNeighbourMessage(message);
  }
  (void)IsConfigurationChange(bytes);
  return 0;
}
