#include "core/lookup/ExternalAddress.h"

#include "core/text/BoundedJson.h"
#include "core/text/ControlText.h"

#include <nlohmann/json.hpp>

namespace ostrel::lookup {

TExternalAddressInfo ParseExternalAddress(std::string_view body) {
  const auto json = text::ParseBoundedJson<nlohmann::ordered_json>(body);
  if (json.is_discarded() || !json.is_object())
    throw EExternalAddressError("The external-address service did not answer with a JSON object.");
  TExternalAddressInfo info;
  for (const auto& [name, value] : json.items()) {
    if (value.is_null())
      continue;
    info.emplace_back(name,
                      value.is_string()
                          ? value.get<std::string>()
                          : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
  return info;
}

TExternalAddressInfo DetectExternalAddress(os::IHttpClient& http, const std::string& url) {
  const os::THttpResponse response = http.Send({url, {}});
  if (response.Status != 200)
    throw EExternalAddressError("The external-address service answered with HTTP status " +
                                std::to_string(response.Status) + ".");
  return ParseExternalAddress(response.Body);
}

std::string ExternalAddressText(const TExternalAddressInfo& info) {
  std::string text;
  for (const auto& [name, value] : info)
    text += text::NeutraliseControlChars(name + ": " + value) + "\n";
  return text;
}

} // namespace ostrel::lookup
