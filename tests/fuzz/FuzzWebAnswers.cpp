// Answers of web services and registries: the external-address JSON, the VirusTotal reports
// and dates, and WHOIS referral texts.
#include "FuzzSupport.h"
#include "core/lookup/ExternalAddress.h"
#include "core/lookup/VirusTotal.h"
#include "core/lookup/WhoisServers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const std::string_view body = fuzz::AsText(data, size);
  try {
    (void)lookup::ParseExternalAddress(body);
  } catch (const EOstrelError&) {
    // a clear error for an answer that is not the expected JSON
  }
  (void)lookup::ParseDomainReport(body);
  (void)lookup::ParseIPReport(body);
  (void)lookup::ParseURLReports(body, 50);
  (void)lookup::ParseFileReports(body, 50);
  (void)lookup::ParseFileSends(body, 50);
  (void)lookup::ParseURLSends(body, 50);
  (void)lookup::ParseVirusTotalDate(std::string(body.substr(0, 64)));
  (void)lookup::ParseWhoisEndpoint(body);
  return 0;
}
