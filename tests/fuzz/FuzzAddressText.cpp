// IPv4 and IPv6 texts (address boxes, device files, name lookups) and integer texts.
#include "FuzzSupport.h"

#include <algorithm>
#include <vector>

#include "core/net/IPv4.h"
#include "core/net/IPv6.h"
#include "core/net/IntegerText.h"
#include "core/probes/AddressText.h"
#include "core/scan/Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const std::string_view text = fuzz::AsText(data, size);
  (void)net::TryStrToInt(text);
  if (net::IsIPv4(text)) {
    const net::TIPv4 address = net::StrToIPv4(text);
    fuzz::Check(net::StrToIPv4(net::IPv4ToStr(address)) == address, "IPv4 text round trip");
  } else {
    try {
      (void)net::StrToIPv4(text);
    } catch (const net::EIPv4Error&) {
    }
  }
  if (net::IsIPv6(text)) {
    const net::TIPv6 address = net::StrToIPv6(text);
    fuzz::Check(net::StrToIPv6(net::IPv6ToStr(address)) == address, "IPv6 text round trip");
    fuzz::Check(net::StrToIPv6(net::IPv6ToStrCompressed(address)) == address,
                "compressed IPv6 text round trip");
  } else {
    try {
      (void)net::StrToIPv6(text);
    } catch (const net::EIPv6Error&) {
    }
  }
  // Scan targets (single addresses, ranges, CIDR blocks, names) with a resolver that knows one
  // name; never more addresses than the cap.
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    arguments.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const scan::TTargetResolver resolve = [](const std::string& name) {
    return name == "host.example" ? std::vector<net::TIPv4>{net::TIPv4::FromOctets(10, 0, 0, 1)}
                                  : std::vector<net::TIPv4>{};
  };
  try {
    const auto targets = scan::ParseTargets(arguments, resolve, 4096);
    fuzz::Check(targets.size() <= 4096, "never more targets than the cap");
  } catch (const scan::ETargetError&) {
  }

  net::TIPv4 dotted;
  if (probes::TryParseDottedIPv4(std::string(text), dotted))
    fuzz::Check(probes::ParseDottedIPv4(net::IPv4ToStr(dotted)) == dotted, "dotted round trip");
  return 0;
}
