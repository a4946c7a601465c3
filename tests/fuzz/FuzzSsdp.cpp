// SSDP answers, HTTP answers and the URLs in them (from any device on the link).
#include "FuzzSupport.h"
#include "core/discovery/neighborhood/HttpMessage.h"
#include "core/discovery/neighborhood/Ssdp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel;
  const auto text = fuzz::AsText(data, size);
  if (const auto answer = discovery::DecodeSsdpAnswer(text)) {
    if (const auto url = discovery::ParseHttpUrl(answer->Location)) {
      fuzz::Check(!url->Host.empty() && url->Path.starts_with("/"), "a host and a path");
      const auto request = discovery::EncodeHttpRequest("GET", *url, "", "");
      fuzz::Check(request.find("\r\n\r\n") == request.size() - 4, "one header end, ours");
    }
  }
  if (const auto answer = discovery::DecodeHttpAnswer(text)) {
    fuzz::Check(answer->Body.size() <= size, "a body within the input");
    (void)discovery::DecodeUpnpDescription(answer->Body);
  }
  return 0;
}
