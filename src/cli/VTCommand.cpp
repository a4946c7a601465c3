#include "cli/LookupCommands.h"

#include "core/lookup/VirusTotal.h"
#include "core/text/ControlText.h"
#include "platform/linux/CurlHttpClient.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ostream>

namespace ostrel::cli {

namespace {

std::string DateJson(const lookup::TvtDate& date) {
  if (!date)
    return {};
  const auto days = std::chrono::floor<std::chrono::days>(*date);
  const std::chrono::year_month_day ymd{days};
  const std::chrono::hh_mm_ss time{*date - days};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()));
  return text;
}

} // namespace

int RunVTWith(const TArgs& args, TCliContext& context, os::IHttpClient& http,
              const std::string& apiKey) {
  std::string host = lookup::TVirusTotalAPI::kDefaultHost;
  std::string domain;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--host" && i + 1 < args.size()) {
      host = args[++i];
    } else if (args[i].starts_with("-")) {
      context.Err << "ostrel-cli vt: unknown option '" << args[i] << "'\n";
      return kExitBadInput;
    } else if (domain.empty()) {
      domain = args[i];
    } else {
      context.Err << "ostrel-cli vt: give one domain\n";
      return kExitBadInput;
    }
  }
  if (domain.empty()) {
    context.Err << "ostrel-cli vt: give a domain, such as 'vt example.com'\n";
    return kExitBadInput;
  }
  if (apiKey.empty()) {
    context.Err << "ostrel-cli vt: " << lookup::EVirusTotalKeyMissing().what()
                << " For ostrel-cli, put the key into the environment variable "
                   "OSTREL_VT_API_KEY.\n";
    return kExitBadInput;
  }
  lookup::TVirusTotalAPI api(http, host);
  api.SetApiKey(apiKey);
  lookup::TvtDomainReport report;
  lookup::TvtURLReport urls;
  try {
    report = api.reportDomain(domain);
    urls = api.reportURL(domain, false);
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli vt: " << error.what() << '\n';
    return kExitNothingFound;
  }
  nlohmann::ordered_json scans = nlohmann::ordered_json::array();
  for (const auto& scan : urls.scans)
    scans.push_back(
        {{"scanner", scan.AVName}, {"detected", scan.detected}, {"result", scan.result}});
  nlohmann::ordered_json resolutions = nlohmann::ordered_json::array();
  for (const auto& resolution : report.resolutions)
    resolutions.push_back(resolution.host);
  const nlohmann::ordered_json result = {
      {"domain", domain},
      {"response_code", report.response_code},
      {"verbose_msg", report.verbose_msg},
      {"verdict", report.Webutation_domain_info.Verdict},
      {"safety_score", report.Webutation_domain_info.Safety_score},
      {"adult_content", report.Webutation_domain_info.Adult_content},
      {"vendor_reliability", report.WOT_domain_info.Vendor_reliability},
      {"child_safety", report.WOT_domain_info.Child_safety},
      {"trustworthiness", report.WOT_domain_info.Trustworthiness},
      {"privacy", report.WOT_domain_info.Privacy},
      {"categories", report.categories},
      {"resolutions", resolutions},
      {"whois", report.whois},
      {"scan_date", DateJson(urls.scan_date)},
      {"positives", urls.positives},
      {"total", urls.total},
      {"permalink", urls.permalink},
      {"scans", scans},
  };
  if (json) {
    context.Out << result.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    for (const auto& [name, value] : result.items()) {
      if (name == "scans" || name == "whois")
        continue;
      context.Out << name << ": "
                  << text::NeutraliseControlChars(value.is_string() ? value.get<std::string>()
                                                                    : value.dump())
                  << '\n';
    }
    for (const auto& scan : urls.scans)
      context.Out << "  " << text::NeutraliseControlChars(scan.AVName) << ": "
                  << text::NeutraliseControlChars(scan.result)
                  << (scan.detected ? " (detected)" : "") << '\n';
  }
  return report.response_code == 1 ? kExitOk : kExitNothingFound;
}

int RunVTCommand(const TArgs& args, TCliContext& context) {
  platform::linux_os::TCurlHttpClient http;
  const char* key = std::getenv("OSTREL_VT_API_KEY");
  return RunVTWith(args, context, http, key != nullptr ? key : "");
}

} // namespace ostrel::cli
