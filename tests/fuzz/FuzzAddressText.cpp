// IPv4 and IPv6 texts (address boxes, device files, name lookups) and integer texts.
#include "FuzzSupport.h"
#include "core/net/IPv4.h"
#include "core/net/IPv6.h"
#include "core/net/IntegerText.h"
#include "core/probes/AddressText.h"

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
  net::TIPv4 dotted;
  if (probes::TryParseDottedIPv4(std::string(text), dotted))
    fuzz::Check(probes::ParseDottedIPv4(net::IPv4ToStr(dotted)) == dotted, "dotted round trip");
  return 0;
}
