// The domain controllers that an SRV answer (from whoever answers the DNS query) names: only
// plain host names inside the domain may come out, whatever the answer's labels hold.
#include "FuzzSupport.h"
#include "core/discovery/directory/ActiveDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  constexpr std::string_view kDomain = "corp.example";
  for (const auto& host : discovery::DomainControllersOf(fuzz::AsBytes(data, size), kDomain)) {
    fuzz::Check(host.size() > kDomain.size() + 1 && host.size() <= 253, "a host name's length");
    std::string lower = host;
    for (char& c : lower)
      c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    fuzz::Check(lower.ends_with(".corp.example"), "the host lies inside the domain");
    for (const char c : host)
      fuzz::Check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.',
                  "nothing a URL reads differently");
    fuzz::Check(host.find("..") == std::string::npos && host.front() != '.', "no empty label");
  }
  return 0;
}
