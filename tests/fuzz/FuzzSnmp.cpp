// SNMP replies (UDP from any host that an SNMP query reaches), object identifier text, and the
// DateAndTime values of HOST-RESOURCES-MIB tables.
#include "FuzzSupport.h"
#include "core/explorer/snmp/SnmpSoftwareReader.h"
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
      fuzz::Check(!probes::EncodeSnmpGetNextRequest(response->Community, 1, names).empty(),
                  "a decoded name can be walked from");
      fuzz::Check(!probes::IsOidUnder(names[0], names[0]), "no name lies under itself");
    }
    for (const auto& binding : response->VarBinds) {
      const auto date = explorer::SnmpDateAndTime(binding.Value.Bytes);
      fuzz::Check(date.Value == 0.0 || date.IsValid(), "a date read is a valid date or none");
    }
  }
  const auto oid = probes::ParseOid(fuzz::AsText(data, size));
  if (oid)
    fuzz::Check(probes::ParseOid(probes::OidToText(*oid)) == oid, "parsed text reads back");
  return 0;
}
