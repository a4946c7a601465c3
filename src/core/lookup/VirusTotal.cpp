#include "core/lookup/VirusTotal.h"

#include "core/text/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace ostrel::lookup {

namespace {

using TJson = nlohmann::json;

std::string Text(const TJson& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || found->is_null())
    return {};
  if (found->is_string())
    return found->get<std::string>();
  return found->dump(-1, ' ', false, TJson::error_handler_t::replace);
}

int Integer(const TJson& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_number_integer())
    return 0;
  return static_cast<int>(found->get<long long>());
}

bool Boolean(const TJson& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

TvtDate Date(const TJson& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string())
    return std::nullopt;
  return ParseVirusTotalDate(found->get<std::string>());
}

const TJson& Member(const TJson& object, const char* name) {
  static const TJson kEmpty = TJson::object();
  const auto found = object.find(name);
  return found != object.end() && found->is_object() ? *found : kEmpty;
}

template <typename TFill> void ForEachObject(const TJson& object, const char* name, TFill fill) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_array())
    return;
  for (const auto& item : *found) {
    if (item.is_object())
      fill(item);
  }
}

std::vector<TvtURLDetected> DetectedUrls(const TJson& json) {
  std::vector<TvtURLDetected> urls;
  ForEachObject(json, "detected_urls", [&](const TJson& item) {
    urls.push_back({Text(item, "url"), Integer(item, "positives"), Integer(item, "total"),
                    Date(item, "scan_date")});
  });
  return urls;
}

std::vector<TvtURLResolution> Resolutions(const TJson& json, const char* hostMember) {
  std::vector<TvtURLResolution> resolutions;
  ForEachObject(json, "resolutions", [&](const TJson& item) {
    resolutions.push_back({Date(item, "last_resolved"), Text(item, hostMember)});
  });
  return resolutions;
}

TJson Parse(std::string_view body) {
  auto json = text::ParseBoundedJson(body);
  return json.is_discarded() ? TJson() : json;
}

// One record per object: the object itself, or each element of an array, up to limit.
template <typename TRecord, typename TFill>
std::vector<TRecord> ParseRecords(std::string_view body, std::size_t limit, TFill fill) {
  const TJson json = Parse(body);
  std::vector<TRecord> records;
  if (json.is_object()) {
    records.push_back(fill(json));
  } else if (json.is_array()) {
    for (const auto& item : json) {
      if (records.size() >= limit)
        break;
      records.push_back(item.is_object() ? fill(item) : TRecord{});
    }
  }
  if (records.size() > limit)
    records.resize(limit);
  return records;
}

TvtURLReport FillURLReport(const TJson& json) {
  TvtURLReport report;
  report.verbose_msg = Text(json, "verbose_msg");
  report.resource = Text(json, "resource");
  report.url = Text(json, "url");
  report.scan_id = Text(json, "scan_id");
  report.scan_date = Date(json, "scan_date");
  report.permalink = Text(json, "permalink");
  report.filescan_id = Text(json, "filescan_id");
  report.response_code = Integer(json, "response_code");
  report.total = Integer(json, "total");
  report.positives = Integer(json, "positives");
  for (const auto& [name, scan] : Member(json, "scans").items())
    report.scans.push_back({name, Boolean(scan, "detected"), Text(scan, "result")});
  return report;
}

TvtFileReport FillFileReport(const TJson& json) {
  TvtFileReport report;
  report.scan_id = Text(json, "scan_id");
  report.sha1 = Text(json, "sha1");
  report.resource = Text(json, "resource");
  report.scan_date = Date(json, "scan_date");
  report.permalink = Text(json, "permalink");
  report.verbose_msg = Text(json, "verbose_msg");
  report.sha256 = Text(json, "sha256");
  report.md5 = Text(json, "md5");
  report.response_code = Integer(json, "response_code");
  report.total = Integer(json, "total");
  report.positives = Integer(json, "positives");
  for (const auto& [name, scan] : Member(json, "scans").items())
    report.scans.push_back({name, Boolean(scan, "detected"), Text(scan, "version"),
                            Text(scan, "result"), Text(scan, "update")});
  return report;
}

TvtFileSend FillFileSend(const TJson& json) {
  return {Text(json, "verbose_msg"), Text(json, "resource"), Text(json, "scan_id"),
          Text(json, "permalink"),   Text(json, "sha256"),   Text(json, "sha1"),
          Text(json, "md5")};
}

TvtURLSend FillURLSend(const TJson& json) {
  return {Text(json, "verbose_msg"), Text(json, "resource"),  Text(json, "url"),
          Text(json, "scan_id"),     Text(json, "permalink"), Date(json, "scan_date")};
}

std::string Join(const std::vector<std::string>& items, const std::string& separator) {
  std::string joined;
  for (const auto& item : items) {
    if (!joined.empty())
      joined += separator;
    joined += item;
  }
  return joined;
}

// A status other than 200 as the one record of a multi-item answer.
template <typename TRecord> std::vector<TRecord> StatusRecords(long status) {
  TRecord record;
  record.response_code = static_cast<int>(status);
  record.verbose_msg = VirusTotalStatusMessage(status);
  return {record};
}

} // namespace

EVirusTotalKeyMissing::EVirusTotalKeyMissing()
    : EOstrelError("No VirusTotal API key is set. Sign up at www.virustotal.com for a free key, "
                   "copy it from your account's \"API key\" page and enter it in Preferences, "
                   "\"VirusTotal\", \"API key:\".") {}

std::string VirusTotalStatusMessage(long status) {
  switch (status) {
  case 204:
    return "Request rate limit exceeded. You are making more requests than allowed.";
  case 400:
    return "Bad request. Your request was somehow incorrect. This can be caused by missing "
           "arguments or arguments with wrong values.";
  case 403:
    return "Forbidden. You don't have enough privileges to make the request. You may be doing a "
           "request without providing an API key or you may be making a request to a Private "
           "API without having the appropriate privileges.";
  default:
    return "The service answered with HTTP status " + std::to_string(status) + ".";
  }
}

TvtDate ParseVirusTotalDate(const std::string& text) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  char separator = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c%2d:%2d:%2d%n", &year, &month, &day, &separator,
                  &hour, &minute, &second, &used) != 7 ||
      (separator != ' ' && separator != 'T') || static_cast<std::size_t>(used) != text.size())
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                         std::chrono::day{day}};
  if (!date.ok() || hour > 23 || minute > 59 || second > 60 || hour < 0 || minute < 0 || second < 0)
    return std::nullopt;
  return std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
         std::chrono::seconds{second};
}

TvtDomainReport ParseDomainReport(std::string_view body) {
  const TJson json = Parse(body);
  TvtDomainReport report;
  if (!json.is_object())
    return report;
  report.BitDefender_category = Text(json, "BitDefender category");
  report.whois_timestamp = Integer(json, "whois_timestamp");
  report.Forcepoint_ThreatSeeker_category = Text(json, "Forcepoint ThreatSeeker category");
  report.resolutions = Resolutions(json, "ip_address");
  if (const auto found = json.find("categories"); found != json.end() && found->is_array()) {
    for (const auto& category : *found) {
      if (category.is_string())
        report.categories.push_back(category.get<std::string>());
    }
  }
  report.whois = Text(json, "whois");
  report.response_code = Integer(json, "response_code");
  report.detected_urls = DetectedUrls(json);
  report.verbose_msg = Text(json, "verbose_msg");
  const TJson& webutation = Member(json, "Webutation domain info");
  report.Webutation_domain_info = {Integer(webutation, "Safety score"),
                                   Text(webutation, "Adult content"), Text(webutation, "Verdict")};
  const TJson& wot = Member(json, "WOT domain info");
  report.WOT_domain_info = {Text(wot, "Vendor reliability"), Text(wot, "Child safety"),
                            Text(wot, "Trustworthiness"), Text(wot, "Privacy")};
  report.Dr_Web_category = Text(json, "Dr.Web category");
  return report;
}

TvtIPreport ParseIPReport(std::string_view body) {
  const TJson json = Parse(body);
  TvtIPreport report;
  if (!json.is_object())
    return report;
  report.country = Text(json, "country");
  report.response_code = Integer(json, "response_code");
  report.as_owner = Text(json, "as_owner");
  report.detected_urls = DetectedUrls(json);
  report.verbose_msg = Text(json, "verbose_msg");
  report.resolutions = Resolutions(json, "hostname");
  report.asn = Integer(json, "asn");
  return report;
}

std::vector<TvtURLReport> ParseURLReports(std::string_view body, std::size_t limit) {
  return ParseRecords<TvtURLReport>(body, limit, FillURLReport);
}

std::vector<TvtFileReport> ParseFileReports(std::string_view body, std::size_t limit) {
  return ParseRecords<TvtFileReport>(body, limit, FillFileReport);
}

std::vector<TvtFileSend> ParseFileSends(std::string_view body, std::size_t limit) {
  return ParseRecords<TvtFileSend>(body, limit, FillFileSend);
}

std::vector<TvtURLSend> ParseURLSends(std::string_view body, std::size_t limit) {
  return ParseRecords<TvtURLSend>(body, limit, FillURLSend);
}

TVirusTotalAPI::TVirusTotalAPI(os::IHttpClient& http, std::string host)
    : FHttp(http), FHost(std::move(host)) {
  while (!FHost.empty() && FHost.back() == '/')
    FHost.pop_back();
}

os::THttpResponse TVirusTotalAPI::Get(const std::string& path, const std::string& name,
                                      const std::string& value) {
  if (FApiKey.empty())
    throw EVirusTotalKeyMissing();
  return FHttp.Send(
      {FHost + path + "?" + name + "=" + os::UrlEncode(value) + "&apikey=" + os::UrlEncode(FApiKey),
       {}});
}

os::THttpResponse TVirusTotalAPI::Post(const std::string& path,
                                       std::vector<os::THttpFormPart> form) {
  if (FApiKey.empty())
    throw EVirusTotalKeyMissing();
  form.push_back({"apikey", FApiKey, false});
  return FHttp.Send({FHost + path, std::move(form)});
}

TvtDomainReport TVirusTotalAPI::reportDomain(const std::string& domain) {
  const auto response = Get("/vtapi/v2/domain/report", "domain", domain);
  if (response.Status == 200)
    return ParseDomainReport(response.Body);
  TvtDomainReport report;
  report.response_code = static_cast<int>(response.Status);
  report.verbose_msg = VirusTotalStatusMessage(response.Status);
  return report;
}

TvtIPreport TVirusTotalAPI::reportIpAddress(const std::string& ip) {
  const auto response = Get("/vtapi/v2/ip-address/report", "ip", ip);
  if (response.Status == 200)
    return ParseIPReport(response.Body);
  TvtIPreport report;
  report.response_code = static_cast<int>(response.Status);
  report.verbose_msg = VirusTotalStatusMessage(response.Status);
  return report;
}

std::vector<TvtURLReport> TVirusTotalAPI::reportURL(const std::vector<std::string>& urls,
                                                    bool scan) {
  std::vector<os::THttpFormPart> form = {{"resource", Join(urls, "\r\n"), false}};
  if (scan)
    form.push_back({"scan", "1", false});
  const auto response = Post("/vtapi/v2/url/report", std::move(form));
  if (response.Status != 200)
    return StatusRecords<TvtURLReport>(response.Status);
  return ParseURLReports(response.Body, urls.size());
}

TvtURLReport TVirusTotalAPI::reportURL(const std::string& url, bool scan) {
  auto reports = reportURL(std::vector<std::string>{url}, scan);
  if (reports.empty()) {
    TvtURLReport none;
    none.response_code = -100;
    return none;
  }
  return reports.front();
}

std::vector<TvtFileReport> TVirusTotalAPI::reportFile(const std::vector<std::string>& hashes) {
  const auto response = Post("/vtapi/v2/file/report", {{"resource", Join(hashes, ", "), false}});
  if (response.Status != 200)
    return StatusRecords<TvtFileReport>(response.Status);
  return ParseFileReports(response.Body, hashes.size());
}

TvtFileReport TVirusTotalAPI::reportFile(const std::string& hash) {
  auto reports = reportFile(std::vector<std::string>{hash});
  if (reports.empty()) {
    TvtFileReport none;
    none.response_code = -100;
    return none;
  }
  return reports.front();
}

std::vector<TvtFileSend> TVirusTotalAPI::rescanFile(const std::vector<std::string>& hashes) {
  const auto response = Post("/vtapi/v2/file/rescan", {{"resource", Join(hashes, ", "), false}});
  return ParseFileSends(response.Body, hashes.size());
}

TvtFileSend TVirusTotalAPI::rescanFile(const std::string& hash) {
  auto sends = rescanFile(std::vector<std::string>{hash});
  return sends.empty() ? TvtFileSend{} : sends.front();
}

TvtFileSend TVirusTotalAPI::scanFile(const std::string& fileName) {
  const auto response = Post("/vtapi/v2/file/scan", {{"file", fileName, true}});
  auto sends = ParseFileSends(response.Body, 1);
  return sends.empty() ? TvtFileSend{} : sends.front();
}

std::vector<TvtURLSend> TVirusTotalAPI::scanURL(const std::vector<std::string>& urls) {
  const auto response = Post("/vtapi/v2/url/scan", {{"url", Join(urls, "\r\n"), false}});
  return ParseURLSends(response.Body, urls.size());
}

TvtURLSend TVirusTotalAPI::scanURL(const std::string& url) {
  auto sends = scanURL(std::vector<std::string>{url});
  return sends.empty() ? TvtURLSend{} : sends.front();
}

} // namespace ostrel::lookup
