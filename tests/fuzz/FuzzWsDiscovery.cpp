// WS-Discovery matches and device metadata (UDP 3702 and HTTP from any device on the link).
#include "FuzzSupport.h"
#include "core/discovery/neighborhood/WsDiscovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto text = fuzz::AsText(data, size);
  if (const auto matches = discovery::DecodeWsdMatches(text, "")) {
    fuzz::Check(matches->size() <= discovery::kMaxWsdMatches, "at most the match limit");
    for (const auto& match : *matches)
      fuzz::Check(!match.Endpoint.empty(), "every match has an endpoint");
  }
  if (const auto metadata = discovery::DecodeWsdMetadata(text))
    (void)discovery::SplitWsdComputer(metadata->Computer);
  return 0;
}
