// NetBIOS name-query answers (UDP 137 from any host on the segment).
#include "FuzzSupport.h"
#include "core/discovery/neighborhood/NetBIOSNameQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const std::uint16_t transaction =
      size >= 2 ? static_cast<std::uint16_t>((data[0] << 8) | data[1]) : 0;
  if (const auto addresses =
          discovery::DecodeNetBIOSNameQueryResponse(fuzz::AsBytes(data, size), transaction))
    fuzz::Check(!addresses->empty() && addresses->size() <= size / 6, "addresses from the data");
  return 0;
}
