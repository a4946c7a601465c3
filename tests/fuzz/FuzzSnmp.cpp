// SNMP replies (UDP from any host that an SNMP query reaches) and object identifier text.
#include "FuzzSupport.h"
#include "core/probes/codecs/Snmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto response = probes::DecodeSnmpResponse(fuzz::AsBytes(data, size));
  if (response) {
    for (const auto& binding : response->VarBinds) {
      fuzz::Check(probes::IsValidOid(binding.Name), "decoded names are valid identifiers");
      fuzz::Check(probes::ParseOid(probes::OidToText(binding.Name)) == binding.Name,
                  "a decoded name reads back from its text");
      fuzz::Check(probes::SnmpValueText(binding.Value).size() <= 3 * size + 1,
                  "value text stays in proportion to the datagram");
    }
    if (!response->VarBinds.empty()) {
      const probes::TOid names[] = {response->VarBinds.front().Name};
      fuzz::Check(!probes::EncodeSnmpGetRequest(response->Community, 1, names).empty(),
                  "a decoded name can be asked for");
    }
  }
  const auto oid = probes::ParseOid(fuzz::AsText(data, size));
  if (oid)
    fuzz::Check(probes::ParseOid(probes::OidToText(*oid)) == oid, "parsed text reads back");
  return 0;
}
