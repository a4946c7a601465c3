// The text of /proc/net/arp.
#include "FuzzSupport.h"
#include "platform/linux/ProcArpCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  for (const auto& row : platform::linux_os::ParseProcNetArp(fuzz::AsText(data, size)))
    fuzz::Check(row.Mac.size() <= 32, "a hardware address is short");
  return 0;
}
