#include "core/lookup/WhoisLookup.h"

#include "core/model/TextHelpers.h"
#include "core/net/IPv4.h"
#include "core/net/IPv6.h"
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

bool OtherPort(const TWhoisEndpoint& server) {
  return server.Port != 43;
}

bool IsLocalIPv4(net::TIPv4 address) {
  const auto a = address.A();
  const auto b = address.B();
  return a == 0 || a == 10 || a == 127 || (a == 169 && b == 254) ||
         (a == 172 && (b & 0xF0) == 16) || (a == 192 && b == 168) || (a == 100 && (b & 0xC0) == 64);
}

bool IsLocalHost(const std::string& host) {
  const std::string lower = settings::AsciiLowerText(host);
  if (lower == "localhost" || lower.ends_with(".localhost") || lower == "localhost." ||
      lower == "0.0.0.0") // "this host", which IsIPv4 does not take as an address
    return true;
  if (net::IsIPv4(host))
    return IsLocalIPv4(net::StrToIPv4(host));
  if (net::IsIPv6(host)) {
    const net::TIPv6 address = net::StrToIPv6(host);
    const bool zeroHigh = address.A() == 0 && address.B() == 0 && address.C() == 0 &&
                          address.D() == 0 && address.E() == 0;
    if (zeroHigh && address.F() == 0xFFFF) // ::ffff:a.b.c.d
      return IsLocalIPv4(net::TIPv4{(std::uint32_t{address.G()} << 16) | address.H()});
    if (zeroHigh && address.F() == 0 && address.G() == 0 && address.H() <= 1) // :: and ::1
      return true;
    return (address.A() & 0xFE00) == 0xFC00 || (address.A() & 0xFFC0) == 0xFE80;
  }
  return false;
}

bool IsAddressText(const std::string& text) {
  try {
    return net::StrToIPv4(text).Value != 0;
  } catch (const net::EIPv4Error&) {
    return false;
  }
}

// Why a referral from the chain that began at first is not followed; empty when it is.
std::string RefusedReferral(const TWhoisEndpoint& first, const TWhoisEndpoint& referral) {
  if (OtherPort(referral) && !OtherPort(first))
    return "not asked: a referral to another port than 43 is followed only when the first server "
           "used another port too";
  if (IsLocalHost(referral.Host) && !IsLocalHost(first.Host))
    return "not asked: a referral to a local or private address is followed only when the first "
           "server was local or private too";
  return {};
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
    TWhoisHop hop{*next, route.Query, {}, {}, true};
    if (!result.Hops.empty()) {
      hop.Error = RefusedReferral(result.Hops.front().Server, hop.Server);
      if (!hop.Error.empty()) {
        hop.Asked = false;
        result.Hops.push_back(std::move(hop));
        break;
      }
    }
    const TWhoisAnswer answer = query(hop.Server, hop.Query);
    hop.Error = answer.Error;
    if (!answer.Bytes.empty()) {
      hop.Text = text::NeutraliseControlChars(text::DecodeUtf8OrLatin1(answer.Bytes));
      lastText = hop.Text;
      answered = true;
    }
    result.Hops.push_back(hop);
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

std::string WhoisChainText(const TWhoisResult& result) {
  std::string text;
  for (const auto& hop : result.Hops) {
    const std::string server = WhoisEndpointText(hop.Server);
    if (result.Hops.size() > 1)
      text += "-- " + server + "\n";
    if (!hop.Error.empty())
      text += "(" + server + ": " + hop.Error + ")\n";
    text += hop.Text;
    if (!hop.Text.empty() && hop.Text.back() != '\n')
      text += '\n';
  }
  return text;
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
