// NetBIOS node-status answers (UDP 137 from any host on the network).
#include "FuzzSupport.h"
#include "core/probes/codecs/NodeStatus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const std::uint16_t transaction =
      size >= 2 ? static_cast<std::uint16_t>((data[0] << 8) | data[1]) : 0;
  const auto status = probes::DecodeNodeStatusResponse(fuzz::AsBytes(data, size), transaction);
  if (status)
    fuzz::Check(status->Names.size() <= probes::kMaxNodeNames, "at most 16 names");
  return 0;
}
