// Multicast DNS answers (UDP 5353 from any host on the link).
#include "FuzzSupport.h"
#include "core/discovery/neighborhood/DnsSd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto message = discovery::DecodeDnsMessage(fuzz::AsBytes(data, size));
  if (!message)
    return 0;
  fuzz::Check(message->Records.size() <= discovery::kMaxDnsRecords, "at most the record limit");
  for (const auto& record : message->Records) {
    fuzz::Check(record.Name.size() <= 255 && record.Target.size() <= 255, "names of 255 bytes");
    (void)discovery::SplitServiceInstance(record.Target);
  }
  return 0;
}
