#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ostrel::test {

// A throwaway certificate authority made with the openssl command at test time: a CA, a server
// certificate for 127.0.0.1 signed by it, and a second self-signed certificate for 127.0.0.1 that
// no client trusting only the CA may accept.
struct TTestCertificates {
  std::filesystem::path Folder;
  std::filesystem::path CaCert;
  std::filesystem::path ServerCert;
  std::filesystem::path ServerKey;
  std::filesystem::path RogueCert;
  std::filesystem::path RogueKey;

  // Empty Folder when openssl is missing or failed.
  static TTestCertificates Make(const std::filesystem::path& folder);
};

// A test suite whose tests share one set of test certificates, made before the suite and removed
// after it. Each test skips when openssl could not make them; a derived SetUp calls this one
// first and returns when IsSkipped().
class TCertificateSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    FCerts = TTestCertificates::Make(std::filesystem::temp_directory_path() /
                                     ("ostrel-test-certs-" + std::to_string(::getpid())));
  }
  static void TearDownTestSuite() {
    if (!FCerts.Folder.empty())
      std::filesystem::remove_all(FCerts.Folder);
    FCerts = {};
  }
  void SetUp() override {
    if (FCerts.Folder.empty())
      GTEST_SKIP() << "the openssl command could not make the test certificates";
  }

  static inline TTestCertificates FCerts;
};

struct THttpTestRequest {
  std::string Method;
  std::string Target;                         // path and query as sent
  std::map<std::string, std::string> Headers; // names in lower case
  std::string Body;
  std::uint64_t Connection = 0; // the ordinal of the connection it came on, from 1
};

struct THttpTestResponse {
  int Status = 200;
  std::string Body;
  std::string ContentType = "application/json";
  std::vector<std::pair<std::string, std::string>> Headers = {}; // more header lines
  // Keep the connection for the client's next request (connection-bound logons); the server
  // closes it when the client stays idle for 2 s or another client is waiting.
  bool KeepOpen = false;
};

// An HTTPS server on 127.0.0.1 with an ephemeral port, serving one connection at a time from
// its own thread with the handler's answers (one request per connection unless an answer keeps
// it open), and keeping the requests for the test.
class THttpsTestServer {
public:
  using THandler = std::function<THttpTestResponse(const THttpTestRequest& request)>;

  THttpsTestServer(const std::filesystem::path& cert, const std::filesystem::path& key,
                   THandler handler);
  // Plain HTTP, without TLS.
  explicit THttpsTestServer(THandler handler);
  ~THttpsTestServer();
  THttpsTestServer(const THttpsTestServer&) = delete;
  THttpsTestServer& operator=(const THttpsTestServer&) = delete;

  [[nodiscard]] std::string BaseUrl() const {
    return (FContext != nullptr ? "https://127.0.0.1:" : "http://127.0.0.1:") +
           std::to_string(FPort);
  }
  [[nodiscard]] std::uint16_t Port() const { return FPort; }
  [[nodiscard]] std::vector<THttpTestRequest> Requests() const;

private:
  void Listen();
  void Run();
  void Serve(int client, std::uint64_t connection);

  THandler FHandler;
  void* FContext = nullptr; // SSL_CTX
  std::uint16_t FPort = 0;
  int FListen = -1;
  std::atomic<bool> FStop{false};
  mutable std::mutex FLock;
  std::vector<THttpTestRequest> FRequests; // guarded by FLock
  std::thread FThread;
};

// The multipart/form-data fields of a request body by name (file parts give their contents).
std::map<std::string, std::string> MultipartFields(const THttpTestRequest& request);

// The query parameters of a target, percent-decoded.
std::map<std::string, std::string> QueryParameters(const std::string& target);

} // namespace ostrel::test
