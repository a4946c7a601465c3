#pragma once

#include "core/os/HttpClient.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::platform::linux_os {

struct TCurlOptions {
  long ConnectTimeoutMs = 10000;
  long TimeoutMs = 30000;         // the whole exchange
  std::size_t MaxBody = 16 << 20; // larger answers are refused
  std::string CaFile;             // trusted authorities; empty: the system's
  // The SHA-256 of the server's public key (libcurl's "sha256//BASE64" form). When set, a server
  // whose key has this hash is accepted whatever signed its certificate and whatever name it
  // holds; any other key is refused before anything is sent.
  std::string PinnedPublicKey;
  // Credentials sent with every request through the schemes of AuthMethods (CURLAUTH_* bits);
  // no credentials when User is empty.
  std::string User;
  std::string Password;
  unsigned long AuthMethods = 0;
  // Keep one connection open between requests (one request at a time then): a server that
  // authenticates connections (NTLM) and TLS are not set up again for every request.
  bool KeepConnection = false;
};

// An answer with its header lines, for protocols that read them (authentication tokens).
struct TCurlAnswer {
  long Status = 0;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers; // names in lower case, in order
  bool NewConnection = false; // the request went over a connection opened for it

  // The value of the first header of that (lower-case) name; empty when absent.
  [[nodiscard]] std::string Header(const std::string& name) const;
};

// IHttpClient over libcurl: certificate and host-name checks always on (or an explicitly pinned
// public key), redirects not followed, only http and https.
class TCurlHttpClient final : public os::IHttpClient {
public:
  explicit TCurlHttpClient(TCurlOptions options = {});
  ~TCurlHttpClient() override;
  TCurlHttpClient(const TCurlHttpClient&) = delete;
  TCurlHttpClient& operator=(const TCurlHttpClient&) = delete;
  os::THttpResponse Send(const os::THttpRequest& request) override;
  // A POST of the body as it is, with that content type (SOAP and the like).
  os::THttpResponse Post(const std::string& url, const std::string& contentType,
                         const std::string& body);
  // A POST of the body with these header lines ("Name: value"), answering its header lines too.
  TCurlAnswer Exchange(const std::string& url, const std::vector<std::string>& headerLines,
                       const std::string& body);

private:
  os::THttpResponse Perform(const os::THttpRequest& request,
                            const std::vector<std::string>& headerLines, const std::string& rawBody,
                            TCurlAnswer* answer);

  TCurlOptions FOptions;
  std::mutex FLock;      // guards FKept
  void* FKept = nullptr; // the CURL handle kept with KeepConnection
};

} // namespace ostrel::platform::linux_os
