#pragma once

#include "core/os/HttpClient.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::lookup {

// Raised when the service's answer is not a JSON object.
class EExternalAddressError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// What the service reports, member by member in its order: ("ip", "203.0.113.7"),
// ("city", ...). Nested values are given as their JSON text.
using TExternalAddressInfo = std::vector<std::pair<std::string, std::string>>;

// Reads the JSON object of the service; members it leaves out are simply missing. Raises
// EExternalAddressError for anything but a JSON object.
[[nodiscard]] TExternalAddressInfo ParseExternalAddress(std::string_view body);

// Asks the service at url. Raises os::EHttpError when there is no answer and
// EExternalAddressError for an answer other than 200 with a JSON object.
[[nodiscard]] TExternalAddressInfo DetectExternalAddress(os::IHttpClient& http,
                                                         const std::string& url);

// "name: value" lines, control characters made harmless.
[[nodiscard]] std::string ExternalAddressText(const TExternalAddressInfo& info);

} // namespace ostrel::lookup
