#include "core/lookup/WhoisLookup.h"

#include "core/model/TextHelpers.h"
#include "core/net/IPv4.h"
#include "core/settings/SameText.h"
#include "core/text/ControlText.h"

#include <algorithm>
#include <future>

namespace ostrel::lookup {

namespace {

constexpr std::size_t kMaxReferralLength = 255;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool SameServer(const TWhoisEndpoint& a, const TWhoisEndpoint& b) {
  return a.Port == b.Port && settings::SameText(a.Host, b.Host);
}

bool IsAddressText(const std::string& text) {
  try {
    return net::StrToIPv4(text).Value != 0;
  } catch (const net::EIPv4Error&) {
    return false;
  }
}

} // namespace

std::string WhoisQueryOf(const std::vector<model::TNetObject>& devices) {
  std::string query;
  for (const auto& device : devices) {
    query += model::GetListItem(device.IPv4Address) + ",";
    if (!device.Name.empty())
      query += device.Name + ",";
  }
  if (!query.empty())
    query.pop_back();
  return query;
}

std::vector<std::string> SplitWhoisQuery(std::string_view text) {
  std::vector<std::string> entries;
  std::string current;
  bool quoted = false;
  bool any = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (any)
        entries.push_back(std::move(current));
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any)
    entries.push_back(std::move(current));
  std::erase_if(entries, [](const std::string& entry) { return entry.empty(); });
  return entries;
}

std::optional<TWhoisEndpoint> FindWhoisReferral(std::string_view reply) {
  const std::string lower = settings::AsciiLowerText(reply);
  for (const std::string_view marker : {"registrar whois server:", "referralserver:", "refer:"}) {
    std::size_t at = 0;
    while ((at = lower.find(marker, at)) != std::string::npos) {
      const bool lineStart = at == 0 || lower[at - 1] == '\n';
      at += marker.size();
      if (!lineStart && marker != "registrar whois server:")
        continue;
      const std::size_t end = reply.find('\n', at);
      if (end == std::string_view::npos)
        return std::nullopt;
      const std::string_view value = Trim(reply.substr(at, std::min(end - at, kMaxReferralLength)));
      if (value.empty())
        continue;
      // rwhois and other schemes are not WHOIS servers.
      if (value.find("://") != std::string_view::npos &&
          !settings::AsciiLowerText(value).starts_with("whois://"))
        continue;
      return ParseWhoisEndpoint(value);
    }
  }
  return std::nullopt;
}

TWhoisResult LookupWhois(const std::string& entry, const TWhoisOptions& options,
                         const TWhoisQueryFunction& query, const TNameToAddress& resolve) {
  TWhoisResult result;
  result.Entry = entry;
  result.Caption = entry;
  std::string subject = entry;
  if (options.ConvertToAddress && resolve && !IsAddressText(entry)) {
    const std::string address = resolve(entry);
    if (IsAddressText(address)) {
      subject = address;
      result.Caption = address + " (" + entry + ")";
    }
  }

  const TWhoisRoute route = RouteWhoisQuery(options.Servers, subject);
  std::optional<TWhoisEndpoint> next =
      options.FirstServer ? options.FirstServer : ParseWhoisEndpoint(route.Server);
  std::string lastText;
  bool answered = false;
  while (next && static_cast<int>(result.Hops.size()) <= options.MaxReferrals) {
    TWhoisHop hop{*next, route.Query, {}};
    const TWhoisAnswer answer = query(hop.Server, hop.Query);
    hop.Error = answer.Error;
    result.Hops.push_back(hop);
    if (!answer.Bytes.empty()) {
      lastText = text::NeutraliseControlChars(text::DecodeUtf8OrLatin1(answer.Bytes));
      answered = true;
    }
    if (!answer.Ok)
      break;
    next = FindWhoisReferral(answer.Bytes);
    if (next && std::any_of(result.Hops.begin(), result.Hops.end(), [&](const TWhoisHop& asked) {
          return SameServer(asked.Server, *next);
        }))
      break;
  }
  result.Text = std::move(lastText);
  const std::string lower = settings::AsciiLowerText(result.Text);
  result.Found = answered && lower.find("no match") == std::string::npos &&
                 lower.find("error") == std::string::npos;
  return result;
}

std::vector<TWhoisResult> LookupWhoisAll(const std::vector<std::string>& entries,
                                         const TWhoisOptions& options,
                                         const TWhoisQueryFunction& query,
                                         const TNameToAddress& resolve) {
  std::vector<std::future<TWhoisResult>> pending;
  pending.reserve(entries.size());
  for (const auto& entry : entries)
    pending.push_back(std::async(
        std::launch::async, [&, entry] { return LookupWhois(entry, options, query, resolve); }));
  std::vector<TWhoisResult> results;
  results.reserve(pending.size());
  for (auto& future : pending)
    results.push_back(future.get());
  return results;
}

} // namespace ostrel::lookup
