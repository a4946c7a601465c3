#pragma once

#include "core/os/HttpClient.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::lookup {

// The records and operations keep the client's established names, which follow the service's
// JSON members (response_code, scan_date, ...).
// NOLINTBEGIN(readability-identifier-naming)

// Dates of the service, in UTC; nullopt when the answer has none.
using TvtDate = std::optional<std::chrono::sys_seconds>;

struct TvtURLDetected {
  std::string url;
  int positives = 0;
  int total = 0;
  TvtDate scan_date;
};

struct TvtURLUndetected {
  std::string url;
  std::string sha256;
  int positives = 0;
  int total = 0;
  TvtDate scan_date;
};

struct TvtURLSample {
  TvtDate date;
  int positives = 0;
  int total = 0;
  std::string sha256;
};

struct TvtURLResolution {
  TvtDate last_resolved;
  std::string host;
};

struct TvtWebutationDomainInfo {
  int Safety_score = 0;
  std::string Adult_content;
  std::string Verdict;
};

struct TvtWOTDomainInfo {
  std::string Vendor_reliability;
  std::string Child_safety;
  std::string Trustworthiness;
  std::string Privacy;
};

struct TvtDomainReport {
  std::string BitDefender_category;
  std::vector<TvtURLSample> undetected_downloaded_samples; // not filled
  int whois_timestamp = 0;
  std::vector<TvtURLSample> detected_downloaded_samples; // not filled
  std::vector<TvtURLSample> detected_referrer_samples;   // not filled
  std::string Forcepoint_ThreatSeeker_category;
  std::vector<TvtURLSample> undetected_referrer_samples; // not filled
  std::vector<TvtURLResolution> resolutions;
  std::vector<std::string> subdomains; // not filled
  std::vector<std::string> categories;
  std::vector<std::string> domain_siblings;      // not filled
  std::vector<TvtURLUndetected> undetected_urls; // not filled
  std::string whois;
  int response_code = 0;
  std::vector<TvtURLDetected> detected_urls;
  std::string verbose_msg;
  TvtWebutationDomainInfo Webutation_domain_info;
  TvtWOTDomainInfo WOT_domain_info;
  std::string Dr_Web_category;
};

struct TvtIPreport {
  std::vector<TvtURLUndetected> undetected_urls;           // not filled
  std::vector<TvtURLSample> undetected_downloaded_samples; // not filled
  std::string country;
  int response_code = 0;
  std::string as_owner;
  std::vector<TvtURLDetected> detected_urls;
  std::string verbose_msg;
  std::vector<TvtURLSample> detected_downloaded_samples; // not filled
  std::vector<TvtURLResolution> resolutions;
  std::vector<TvtURLSample> detected_communicating_samples; // not filled
  int asn = 0;
};

struct TvtAntiVirusItemURL {
  std::string AVName;
  bool detected = false;
  std::string result;
};

struct TvtURLReport {
  std::string verbose_msg;
  std::string resource;
  std::string url;
  std::string scan_id;
  TvtDate scan_date;
  std::string permalink;
  std::string filescan_id;
  int response_code = 0;
  int total = 0;
  int positives = 0;
  std::vector<TvtAntiVirusItemURL> scans;
};

struct TvtAntiVirusItemFile {
  std::string AVName;
  bool detected = false;
  std::string version;
  std::string result;
  std::string update;
};

struct TvtFileReport {
  std::string scan_id;
  std::string sha1;
  std::string resource;
  TvtDate scan_date;
  std::string permalink;
  std::string verbose_msg;
  std::string sha256;
  std::string md5;
  int response_code = 0;
  int total = 0;
  int positives = 0;
  std::vector<TvtAntiVirusItemFile> scans;
};

struct TvtFileSend {
  std::string verbose_msg;
  std::string resource;
  std::string scan_id;
  std::string permalink;
  std::string sha256;
  std::string sha1;
  std::string md5;
};

struct TvtURLSend {
  std::string verbose_msg;
  std::string resource;
  std::string url;
  std::string scan_id;
  std::string permalink;
  TvtDate scan_date;
};

// NOLINTEND(readability-identifier-naming)

// Raised before any request when no API key is set.
class EVirusTotalKeyMissing : public EOstrelError {
public:
  EVirusTotalKeyMissing();
};

// The message of a status other than 200 (204 rate limit, 400, 403; others: "HTTP status N").
[[nodiscard]] std::string VirusTotalStatusMessage(long status);
// "2019-07-21 12:15:49" (or with "T") as UTC; nullopt when it is not such a date.
[[nodiscard]] TvtDate ParseVirusTotalDate(const std::string& text);

// Answers of the service, parsed; a body that is not JSON gives empty records. A JSON object
// fills one record, an array one per element up to limit.
[[nodiscard]] TvtDomainReport ParseDomainReport(std::string_view body);
[[nodiscard]] TvtIPreport ParseIPReport(std::string_view body);
[[nodiscard]] std::vector<TvtURLReport> ParseURLReports(std::string_view body, std::size_t limit);
[[nodiscard]] std::vector<TvtFileReport> ParseFileReports(std::string_view body, std::size_t limit);
[[nodiscard]] std::vector<TvtFileSend> ParseFileSends(std::string_view body, std::size_t limit);
[[nodiscard]] std::vector<TvtURLSend> ParseURLSends(std::string_view body, std::size_t limit);

// Client of version 2 of the VirusTotal REST interface. Every operation blocks until the answer
// is read; requests go over the given HTTP client (certificates verified) to Host. There is no
// built-in key: without ApiKey every operation raises EVirusTotalKeyMissing. Failures without an
// HTTP status raise os::EHttpError.
// NOLINTBEGIN(readability-identifier-naming)
class TVirusTotalAPI {
public:
  static constexpr const char* kDefaultHost = "https://www.virustotal.com";

  explicit TVirusTotalAPI(os::IHttpClient& http, std::string host = kDefaultHost);

  [[nodiscard]] const std::string& ApiKey() const { return FApiKey; }
  void SetApiKey(std::string key) { FApiKey = std::move(key); }

  TvtDomainReport reportDomain(const std::string& domain);
  TvtIPreport reportIpAddress(const std::string& ip);
  std::vector<TvtURLReport> reportURL(const std::vector<std::string>& urls, bool scan);
  TvtURLReport reportURL(const std::string& url, bool scan);
  std::vector<TvtFileReport> reportFile(const std::vector<std::string>& hashes);
  TvtFileReport reportFile(const std::string& hash);
  std::vector<TvtFileSend> rescanFile(const std::vector<std::string>& hashes);
  TvtFileSend rescanFile(const std::string& hash);
  TvtFileSend scanFile(const std::string& fileName);
  std::vector<TvtURLSend> scanURL(const std::vector<std::string>& urls);
  TvtURLSend scanURL(const std::string& url);

private:
  os::THttpResponse Get(const std::string& path, const std::string& name, const std::string& value);
  os::THttpResponse Post(const std::string& path, std::vector<os::THttpFormPart> form);

  os::IHttpClient& FHttp;
  std::string FHost;
  std::string FApiKey;
};
// NOLINTEND(readability-identifier-naming)

} // namespace ostrel::lookup
