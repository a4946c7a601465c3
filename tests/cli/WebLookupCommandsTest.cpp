#include "cli/LookupCommands.h"
#include "platform/linux/CurlHttpClient.h"
#include "support/CliRunner.h"
#include "support/HttpsTestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <unistd.h>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;
using ostrel::test::THttpsTestServer;
using ostrel::test::THttpTestRequest;
using ostrel::test::THttpTestResponse;

using TRun = ostrel::test::TCliRun;

class WebLookupCommandsTest : public ostrel::test::TCertificateSuite {
protected:
  void SetUp() override {
    TCertificateSuite::SetUp();
    if (IsSkipped())
      return;
    platform::linux_os::TCurlOptions options;
    options.CaFile = FCerts.CaCert.string();
    options.TimeoutMs = 5000;
    FHttp = std::make_unique<platform::linux_os::TCurlHttpClient>(options);
  }

  template <typename TRunCommand> TRun Run(TRunCommand run) {
    std::ostringstream out;
    std::ostringstream err;
    TCliContext context{out, err, nullptr};
    const int code = run(context);
    return {code, out.str(), err.str()};
  }

  std::unique_ptr<platform::linux_os::TCurlHttpClient> FHttp;
};

TEST_F(WebLookupCommandsTest, ExternalIpPrintsTheServicesMembers) {
  THttpsTestServer server(FCerts.ServerCert, FCerts.ServerKey, [](const THttpTestRequest&) {
    return THttpTestResponse{200, "{\n  \"ip\": \"203.0.113.7\",\n  \"country\": \"DE\"\n}"};
  });
  const auto text = Run([&](TCliContext& context) {
    return RunExternalIpWith({"--url", server.BaseUrl() + "/json"}, context, *FHttp);
  });
  EXPECT_EQ(text.Code, kExitOk) << text.Err;
  EXPECT_EQ(text.Out, "ip: 203.0.113.7\ncountry: DE\n");
  const auto json = Run([&](TCliContext& context) {
    return RunExternalIpWith({"--url", server.BaseUrl() + "/json", "--json"}, context, *FHttp);
  });
  EXPECT_EQ(nlohmann::json::parse(json.Out)["ip"], "203.0.113.7");

  THttpsTestServer rogue(FCerts.RogueCert, FCerts.RogueKey, [](const THttpTestRequest&) {
    return THttpTestResponse{200, "{\"ip\":\"6.6.6.6\"}"};
  });
  const auto refused = Run([&](TCliContext& context) {
    return RunExternalIpWith({"--url", rogue.BaseUrl() + "/json"}, context, *FHttp);
  });
  EXPECT_EQ(refused.Code, kExitNothingFound);
  EXPECT_TRUE(refused.Out.empty());
  EXPECT_FALSE(refused.Err.empty());
}

TEST_F(WebLookupCommandsTest, VtSendsTheDomainAndKeyAndReportsTheAnswer) {
  struct TCase {
    std::string Name;
    THttpTestResponse Domain;
    int Code;
    std::string Expected; // in the JSON's verbose_msg
  };
  const TCase cases[] = {
      {"found",
       {200, R"({"response_code":1,"verbose_msg":"Domain found in dataset",
                 "categories":["parked"],"Webutation domain info":{"Verdict":"safe"}})"},
       kExitOk,
       "Domain found in dataset"},
      {"not found",
       {200, R"({"response_code":0,"verbose_msg":"Domain not found in dataset"})"},
       kExitNothingFound,
       "Domain not found in dataset"},
      {"rate limited", {204, ""}, kExitNothingFound, "Request rate limit exceeded."},
      {"malformed", {200, "{\"response_code\":"}, kExitNothingFound, ""},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Name);
    THttpsTestServer server(
        FCerts.ServerCert, FCerts.ServerKey, [&](const THttpTestRequest& request) {
          if (request.Target.starts_with("/vtapi/v2/domain/report"))
            return item.Domain;
          return THttpTestResponse{200, R"({"response_code":1,"positives":1,"total":3,
                                         "scans":{"Engine":{"detected":true,"result":"bad"}}})"};
        });
    const auto run = Run([&](TCliContext& context) {
      return RunVTWith({"exa mple.com", "--host", server.BaseUrl(), "--json"}, context, *FHttp,
                       "s3cr&t");
    });
    EXPECT_EQ(run.Code, item.Code) << run.Err;
    const auto json = nlohmann::json::parse(run.Out);
    EXPECT_TRUE(json["verbose_msg"].get<std::string>().starts_with(item.Expected));
    EXPECT_EQ(json["scans"][0]["scanner"], "Engine");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[0].Method, "GET");
    EXPECT_TRUE(requests[0].Target.starts_with("/vtapi/v2/domain/report?"));
    const auto query = ostrel::test::QueryParameters(requests[0].Target);
    EXPECT_EQ(query.at("domain"), "exa mple.com");
    EXPECT_EQ(query.at("apikey"), "s3cr&t");
    EXPECT_EQ(requests[1].Method, "POST");
    EXPECT_EQ(requests[1].Target, "/vtapi/v2/url/report");
    const auto form = ostrel::test::MultipartFields(requests[1]);
    EXPECT_EQ(form.at("resource"), "exa mple.com");
    EXPECT_EQ(form.at("apikey"), "s3cr&t");
    EXPECT_EQ(form.count("scan"), 0U);
  }
}

TEST_F(WebLookupCommandsTest, VtWithoutAKeySendsNothingAndSaysHowToGetOne) {
  THttpsTestServer server(FCerts.ServerCert, FCerts.ServerKey, [](const THttpTestRequest&) {
    return THttpTestResponse{200, "{}"};
  });
  const auto run = Run([&](TCliContext& context) {
    return RunVTWith({"example.com", "--host", server.BaseUrl()}, context, *FHttp, "");
  });
  EXPECT_EQ(run.Code, kExitBadInput);
  EXPECT_NE(run.Err.find("No VirusTotal API key is set"), std::string::npos);
  EXPECT_NE(run.Err.find("OSTREL_VT_API_KEY"), std::string::npos);
  EXPECT_TRUE(server.Requests().empty());
}

} // namespace
} // namespace ostrel::cli
