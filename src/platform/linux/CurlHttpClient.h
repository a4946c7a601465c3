#pragma once

#include "core/os/HttpClient.h"

#include <cstddef>
#include <string>

namespace ostrel::platform::linux_os {

struct TCurlOptions {
  long ConnectTimeoutMs = 10000;
  long TimeoutMs = 30000;         // the whole exchange
  std::size_t MaxBody = 16 << 20; // larger answers are refused
  std::string CaFile;             // trusted authorities; empty: the system's
};

// IHttpClient over libcurl: certificate and host-name checks always on, redirects not followed,
// only http and https.
class TCurlHttpClient final : public os::IHttpClient {
public:
  explicit TCurlHttpClient(TCurlOptions options = {});
  os::THttpResponse Send(const os::THttpRequest& request) override;

private:
  TCurlOptions FOptions;
};

} // namespace ostrel::platform::linux_os
