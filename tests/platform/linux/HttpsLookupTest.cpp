#include "core/lookup/ExternalAddress.h"
#include "platform/linux/CurlHttpClient.h"
#include "support/HttpsTestServer.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

namespace ostrel::platform::linux_os {
namespace {

namespace fs = std::filesystem;
using ostrel::test::THttpsTestServer;
using ostrel::test::THttpTestRequest;
using ostrel::test::THttpTestResponse;

class HttpsLookupTest : public ostrel::test::TCertificateSuite {
protected:
  static TCurlHttpClient Client() {
    TCurlOptions options;
    options.CaFile = FCerts.CaCert.string();
    options.TimeoutMs = 5000;
    return TCurlHttpClient(options);
  }
};

TEST_F(HttpsLookupTest, ExternalAddressReadsTheServicesObjectAndToleratesMissingMembers) {
  struct TCase {
    std::string Name;
    THttpTestResponse Response;
    lookup::TExternalAddressInfo Expected;
    std::string Error;
  };
  const TCase cases[] = {
      {"full answer",
       {200, "{\n  \"ip\": \"203.0.113.7\",\n  \"city\": \"Berlin\",\n  \"loc\": \"52.5,13.4\",\n"
             "  \"asn\": 64500,\n  \"bogon\": null\n}"},
       {{"ip", "203.0.113.7"}, {"city", "Berlin"}, {"loc", "52.5,13.4"}, {"asn", "64500"}},
       ""},
      {"only the address", {200, "{\"ip\":\"203.0.113.8\"}"}, {{"ip", "203.0.113.8"}}, ""},
      {"malformed", {200, "{\"ip\": \"203.0.113.8\""}, {}, "did not answer with a JSON object"},
      {"an array", {200, "[1,2]"}, {}, "did not answer with a JSON object"},
      {"rate limited", {429, "{\"error\":\"rate\"}"}, {}, "HTTP status 429"},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Name);
    THttpsTestServer server(FCerts.ServerCert, FCerts.ServerKey,
                            [&](const THttpTestRequest&) { return item.Response; });
    auto client = Client();
    if (item.Error.empty()) {
      EXPECT_EQ(lookup::DetectExternalAddress(client, server.BaseUrl() + "/json"), item.Expected);
    } else {
      try {
        (void)lookup::DetectExternalAddress(client, server.BaseUrl() + "/json");
        ADD_FAILURE() << "no error";
      } catch (const lookup::EExternalAddressError& error) {
        EXPECT_NE(std::string(error.what()).find(item.Error), std::string::npos) << error.what();
      }
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_EQ(requests[0].Target, "/json");
  }
  EXPECT_EQ(lookup::ExternalAddressText({{"ip", "203.0.113.7"}, {"org", "A\x1b[2JB"}}),
            "ip: 203.0.113.7\norg: A\xef\xbf\xbd[2JB\n");
}

TEST_F(HttpsLookupTest, ACertificateFromAnotherAuthorityIsRefused) {
  THttpsTestServer rogue(FCerts.RogueCert, FCerts.RogueKey, [](const THttpTestRequest&) {
    return THttpTestResponse{200, "{}"};
  });
  auto client = Client();
  EXPECT_THROW((void)client.Send({rogue.BaseUrl() + "/json?apikey=secret", {}}), os::EHttpError);
  try {
    (void)client.Send({rogue.BaseUrl() + "/json?apikey=secret", {}});
  } catch (const os::EHttpError& error) {
    EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(rogue.Requests().empty()); // nothing was sent over the refused connection
}

// An answer over the size limit: the error names the service without the key in the query.
TEST_F(HttpsLookupTest, AnOversizedAnswersErrorDoesNotShowTheKey) {
  THttpsTestServer server(FCerts.ServerCert, FCerts.ServerKey, [](const THttpTestRequest&) {
    return THttpTestResponse{200, std::string(4096, 'x')};
  });
  TCurlOptions options;
  options.CaFile = FCerts.CaCert.string();
  options.TimeoutMs = 5000;
  options.MaxBody = 1024;
  TCurlHttpClient client(options);
  try {
    (void)client.Send({server.BaseUrl() + "/vtapi/v2/ip-address/report?ip=1&apikey=secret", {}});
    ADD_FAILURE() << "no error";
  } catch (const os::EHttpError& error) {
    const std::string text = error.what();
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_NE(text.find("/vtapi/v2/ip-address/report"), std::string::npos) << text;
  }
}

TEST_F(HttpsLookupTest, SendsMultipartFormsAndAFilePart) {
  THttpsTestServer server(FCerts.ServerCert, FCerts.ServerKey, [](const THttpTestRequest&) {
    return THttpTestResponse{200, "{}"};
  });
  const fs::path file = FCerts.Folder / "sample.bin";
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string("MZ\0\x01 bytes", 10);
  }
  auto client = Client();
  const auto response = client.Send(
      {server.BaseUrl() + "/upload",
       {{"resource", "a\r\nb", false}, {"apikey", "k&=1", false}, {"file", file.string(), true}}});
  EXPECT_EQ(response.Status, 200);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].Method, "POST");
  const auto fields = ostrel::test::MultipartFields(requests[0]);
  EXPECT_EQ(fields.at("resource"), "a\r\nb");
  EXPECT_EQ(fields.at("apikey"), "k&=1");
  EXPECT_EQ(fields.at("file"), std::string("MZ\0\x01 bytes", 10));
  EXPECT_EQ(os::UrlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

} // namespace
} // namespace ostrel::platform::linux_os
