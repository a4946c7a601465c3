#include "core/lookup/VirusTotal.h"
#include "core/lookup/ExternalAddress.h"

#include <gtest/gtest.h>

namespace ostrel::lookup {
namespace {

using namespace std::chrono;

// Answers every request with the next response and keeps the requests.
class TFakeHttp final : public os::IHttpClient {
public:
  std::vector<os::THttpResponse> Responses;
  std::vector<os::THttpRequest> Requests;

  os::THttpResponse Send(const os::THttpRequest& request) override {
    Requests.push_back(request);
    const auto response = Responses.at(Requests.size() - 1);
    return response;
  }
};

std::string Field(const os::THttpRequest& request, const std::string& name) {
  for (const auto& part : request.Form) {
    if (part.Name == name)
      return part.Value;
  }
  return "<missing>";
}

const char* const kDomainAnswer = R"({
  "response_code": 1,
  "verbose_msg": "Domain found in dataset",
  "whois": "Domain Name: EXAMPLE.COM\nRegistrar: RESERVED-Internet Assigned Numbers Authority",
  "whois_timestamp": 1563711349,
  "categories": ["parked", "uncategorized"],
  "resolutions": [{"ip_address": "93.184.216.34", "last_resolved": "2019-07-21 12:15:49"},
                  {"ip_address": "93.184.216.35", "last_resolved": null}],
  "detected_urls": [{"url": "http://example.com/x", "positives": 2, "total": 70,
                     "scan_date": "2019-07-20 01:02:03"}],
  "Webutation domain info": {"Safety score": 80, "Adult content": "no", "Verdict": "safe"},
  "WOT domain info": {"Vendor reliability": "Excellent", "Child safety": "Good",
                      "Trustworthiness": "Excellent", "Privacy": "Good"},
  "Dr.Web category": "known infection source",
  "BitDefender category": "parked",
  "Forcepoint ThreatSeeker category": "unknown",
  "subdomains": ["www.example.com"]
})";

TEST(VirusTotalTest, DomainReportSendsDomainAndKeyAndFillsTheRecord) {
  TFakeHttp http;
  http.Responses = {{200, kDomainAnswer}};
  TVirusTotalAPI api(http, "https://127.0.0.1:4443/");
  api.SetApiKey("k3y+/=");
  const TvtDomainReport report = api.reportDomain("ex ample.com&x=1");
  ASSERT_EQ(http.Requests.size(), 1U);
  EXPECT_EQ(http.Requests[0].Url, "https://127.0.0.1:4443/vtapi/v2/domain/report?domain=ex%20ample"
                                  ".com%26x%3D1&apikey=k3y%2B%2F%3D");
  EXPECT_TRUE(http.Requests[0].Form.empty());

  EXPECT_EQ(report.response_code, 1);
  EXPECT_EQ(report.verbose_msg, "Domain found in dataset");
  EXPECT_EQ(report.whois,
            "Domain Name: EXAMPLE.COM\nRegistrar: RESERVED-Internet Assigned Numbers Authority");
  EXPECT_EQ(report.whois_timestamp, 1563711349);
  EXPECT_EQ(report.categories, (std::vector<std::string>{"parked", "uncategorized"}));
  ASSERT_EQ(report.resolutions.size(), 2U);
  EXPECT_EQ(report.resolutions[0].host, "93.184.216.34");
  EXPECT_EQ(report.resolutions[0].last_resolved, sys_days{2019y / July / 21} + 12h + 15min + 49s);
  EXPECT_FALSE(report.resolutions[1].last_resolved.has_value());
  ASSERT_EQ(report.detected_urls.size(), 1U);
  EXPECT_EQ(report.detected_urls[0].positives, 2);
  EXPECT_EQ(report.Webutation_domain_info.Safety_score, 80);
  EXPECT_EQ(report.Webutation_domain_info.Verdict, "safe");
  EXPECT_EQ(report.WOT_domain_info.Child_safety, "Good");
  EXPECT_EQ(report.Dr_Web_category, "known infection source");
  EXPECT_EQ(report.BitDefender_category, "parked");
  EXPECT_TRUE(report.subdomains.empty()); // not read
}

TEST(VirusTotalTest, StatusAnswersBecomeMessagesWithEmptyLists) {
  struct TCase {
    long Status;
    std::string Message;
  };
  const TCase cases[] = {
      {204, "Request rate limit exceeded. You are making more requests than allowed."},
      {400, "Bad request. Your request was somehow incorrect."},
      {403, "Forbidden. You don't have enough privileges to make the request."},
      {500, "The service answered with HTTP status 500."},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Status);
    TFakeHttp http;
    http.Responses = {{item.Status, kDomainAnswer}, {item.Status, ""}};
    TVirusTotalAPI api(http);
    api.SetApiKey("key");
    const auto domain = api.reportDomain("example.com");
    EXPECT_EQ(domain.response_code, item.Status);
    EXPECT_TRUE(domain.verbose_msg.starts_with(item.Message)) << domain.verbose_msg;
    EXPECT_TRUE(domain.categories.empty());
    EXPECT_TRUE(domain.whois.empty());
    const auto urls = api.reportURL(std::vector<std::string>{"a", "b"}, false);
    ASSERT_EQ(urls.size(), 1U);
    EXPECT_EQ(urls[0].response_code, item.Status);
  }
}

TEST(VirusTotalTest, UrlReportsFillOneRecordPerObjectUpToTheUrlsAsked) {
  const std::string one = R"({"response_code": 1, "url": "http://a/", "positives": 1,
    "total": 2, "scan_date": "2019-07-21 12:15:49",
    "permalink": "https:\/\/www.virustotal.com\/url\/abc\/",
    "scans": {"Engine A": {"detected": true, "result": "malware site"},
              "Engine B": {"detected": false, "result": "clean site"}}})";
  struct TCase {
    std::string Name;
    std::string Body;
    std::vector<std::string> Urls;
    std::size_t Records;
  };
  const TCase cases[] = {
      {"object", one, {"http://a/"}, 1},
      {"array of two", "[" + one + "," + one + "]", {"http://a/", "http://b/"}, 2},
      {"array longer than asked", "[" + one + "," + one + "]", {"http://a/"}, 1},
      {"malformed", "{\"response_code\": ", {"http://a/"}, 0},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Name);
    TFakeHttp http;
    http.Responses = {{200, item.Body}};
    TVirusTotalAPI api(http, "https://127.0.0.1:1");
    api.SetApiKey("key");
    const auto reports = api.reportURL(item.Urls, true);
    ASSERT_EQ(reports.size(), item.Records);
    const auto& request = http.Requests.at(0);
    EXPECT_EQ(request.Url, "https://127.0.0.1:1/vtapi/v2/url/report");
    EXPECT_EQ(Field(request, "resource"),
              item.Urls.size() == 2 ? "http://a/\r\nhttp://b/" : "http://a/");
    EXPECT_EQ(Field(request, "scan"), "1");
    EXPECT_EQ(Field(request, "apikey"), "key");
    if (item.Records > 0) {
      EXPECT_EQ(reports[0].permalink, "https://www.virustotal.com/url/abc/");
      EXPECT_EQ(reports[0].scan_date, sys_days{2019y / July / 21} + 12h + 15min + 49s);
      ASSERT_EQ(reports[0].scans.size(), 2U);
      EXPECT_EQ(reports[0].scans[0].AVName, "Engine A");
      EXPECT_TRUE(reports[0].scans[0].detected);
      EXPECT_EQ(reports[0].scans[1].result, "clean site");
    }
  }

  TFakeHttp http;
  http.Responses = {{200, "not json"}};
  TVirusTotalAPI api(http);
  api.SetApiKey("key");
  const TvtURLReport none = api.reportURL("http://a/", false);
  EXPECT_EQ(none.response_code, -100);
  EXPECT_EQ(Field(http.Requests[0], "scan"), "<missing>");
}

TEST(VirusTotalTest, OtherOperationsSendTheirPathsAndFields) {
  TFakeHttp http;
  http.Responses = {{200, R"({"response_code":1,"asn":15133,"country":"US",
                       "resolutions":[{"hostname":"example.com","last_resolved":"2019-07-21 12:15:49"}]})"},
                    {200, R"([{"md5":"a"},{"md5":"b"}])"},
                    {200, R"({"scan_id":"r1","permalink":"p"})"},
                    {200, R"({"scan_id":"s1"})"},
                    {200, R"([{"url":"u1"},{"url":"u2"}])"}};
  TVirusTotalAPI api(http);
  api.SetApiKey("key");
  const auto ip = api.reportIpAddress("203.0.113.7");
  EXPECT_EQ(ip.asn, 15133);
  ASSERT_EQ(ip.resolutions.size(), 1U);
  EXPECT_EQ(ip.resolutions[0].host, "example.com");
  const auto files = api.reportFile(std::vector<std::string>{"h1", "h2"});
  ASSERT_EQ(files.size(), 2U);
  EXPECT_EQ(files[1].md5, "b");
  EXPECT_EQ(api.rescanFile("h1").scan_id, "r1");
  EXPECT_EQ(api.scanFile("/tmp/sample.bin").scan_id, "s1");
  const auto sent = api.scanURL(std::vector<std::string>{"u1", "u2"});
  ASSERT_EQ(sent.size(), 2U);

  ASSERT_EQ(http.Requests.size(), 5U);
  EXPECT_EQ(http.Requests[0].Url, std::string(TVirusTotalAPI::kDefaultHost) +
                                      "/vtapi/v2/ip-address/report?ip=203.0.113.7&apikey=key");
  EXPECT_TRUE(http.Requests[1].Url.ends_with("/vtapi/v2/file/report"));
  EXPECT_EQ(Field(http.Requests[1], "resource"), "h1, h2");
  EXPECT_TRUE(http.Requests[2].Url.ends_with("/vtapi/v2/file/rescan"));
  EXPECT_TRUE(http.Requests[3].Url.ends_with("/vtapi/v2/file/scan"));
  ASSERT_EQ(http.Requests[3].Form.size(), 2U);
  EXPECT_TRUE(http.Requests[3].Form[0].IsFile);
  EXPECT_EQ(http.Requests[3].Form[0].Value, "/tmp/sample.bin");
  EXPECT_TRUE(http.Requests[4].Url.ends_with("/vtapi/v2/url/scan"));
  EXPECT_EQ(Field(http.Requests[4], "url"), "u1\r\nu2");
  EXPECT_EQ(Field(http.Requests[4], "apikey"), "key");
}

TEST(VirusTotalTest, WithoutAKeyNothingIsSent) {
  TFakeHttp http;
  TVirusTotalAPI api(http);
  EXPECT_THROW((void)api.reportDomain("example.com"), EVirusTotalKeyMissing);
  EXPECT_THROW((void)api.reportURL("http://a/", false), EVirusTotalKeyMissing);
  EXPECT_TRUE(http.Requests.empty());
}

// A service (or whoever answers in its place) that nests a value a million times deep: the
// answer is refused as a whole, instead of exhausting the stack when a value is turned to text.
TEST(VirusTotalTest, DeeplyNestedAnswersAreRefused) {
  const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
  const auto report = ParseDomainReport(R"({"response_code": 1, "verbose_msg": )" + deep + "}");
  EXPECT_EQ(report.response_code, 0);
  EXPECT_TRUE(report.verbose_msg.empty());
  const auto urls = ParseURLReports(R"([{"response_code": 1, "url": )" + deep + "}]", 1);
  EXPECT_TRUE(urls.empty());
  EXPECT_THROW((void)ParseExternalAddress(R"({"ip": )" + deep + "}"), EExternalAddressError);
}

TEST(VirusTotalTest, ReadsDatesInUtc) {
  EXPECT_EQ(ParseVirusTotalDate("2019-07-21 12:15:49"),
            sys_days{2019y / July / 21} + 12h + 15min + 49s);
  EXPECT_EQ(ParseVirusTotalDate("2019-07-21T12:15:49"),
            sys_days{2019y / July / 21} + 12h + 15min + 49s);
  for (const char* bad :
       {"", "2019-02-30 00:00:00", "2019-07-21", "2019-07-21 25:00:00", "2019-07-21 12:15:49x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseVirusTotalDate(bad).has_value());
  }
}

} // namespace
} // namespace ostrel::lookup
