#include "platform/linux/NetworkFiles.h"

#include <algorithm>
#include <cstdlib>

namespace ostrel::platform::linux_os {

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::vector<std::string> Words(std::string_view text, std::string_view separators = " \t") {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto start = text.find_first_not_of(separators, at);
    if (start == std::string_view::npos)
      break;
    const auto end = text.find_first_of(separators, start);
    words.emplace_back(
        text.substr(start, end == std::string_view::npos ? text.size() - start : end - start));
    at = end == std::string_view::npos ? text.size() : end;
  }
  return words;
}

template <typename TVisit> void ForEachLine(std::string_view text, TVisit visit) {
  std::size_t at = 0;
  while (at <= text.size()) {
    const auto end = text.find('\n', at);
    visit(Trim(text.substr(at, end == std::string_view::npos ? text.size() - at : end - at)));
    if (end == std::string_view::npos)
      break;
    at = end + 1;
  }
}

// "KEY=value" -> {KEY, value}; empty key for other lines.
std::pair<std::string_view, std::string_view> KeyValue(std::string_view line) {
  const auto at = line.find('=');
  if (at == std::string_view::npos || line.starts_with('#'))
    return {};
  return {Trim(line.substr(0, at)), Trim(line.substr(at + 1))};
}

std::string Unquote(std::string_view text) {
  text = Trim(text);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return std::string(text);
}

} // namespace

TResolvConf ParseResolvConf(std::string_view text) {
  TResolvConf conf;
  bool haveSearch = false;
  ForEachLine(text, [&](std::string_view line) {
    if (line.empty() || line.front() == '#' || line.front() == ';')
      return;
    const auto words = Words(line);
    if (words.size() < 2)
      return;
    if (words[0] == "nameserver")
      conf.Servers.push_back(words[1]);
    else if (words[0] == "search") {
      conf.Suffix = words[1];
      haveSearch = true;
    } else if (words[0] == "domain" && !haveSearch)
      conf.Suffix = words[1];
    else if (words[0] == "options")
      ApplyResolverOptions(conf, line.substr(words[0].size()));
  });
  return conf;
}

void ApplyResolverOptions(TResolvConf& conf, std::string_view words) {
  constexpr long kMaxTimeout = 30;
  constexpr long kMaxAttempts = 5;
  for (const auto& word : Words(words)) {
    const auto colon = word.find(':');
    if (colon == std::string::npos)
      continue;
    const std::string_view key = std::string_view(word).substr(0, colon);
    const std::string value = word.substr(colon + 1);
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const long number = std::strtol(value.c_str(), nullptr, 10);
    if (key == "timeout")
      conf.TimeoutSeconds = static_cast<int>(std::clamp(number, 1L, kMaxTimeout));
    else if (key == "attempts")
      conf.Attempts = static_cast<int>(std::clamp(number, 1L, kMaxAttempts));
  }
}

bool IsResolvedStub(const TResolvConf& conf) {
  if (conf.Servers.empty())
    return false;
  for (const auto& server : conf.Servers) {
    if (server != "127.0.0.53" && server != "127.0.0.54")
      return false;
  }
  return true;
}

std::optional<TDhcpLease> ParseNetworkdLease(std::string_view text) {
  TDhcpLease lease;
  bool haveAddress = false;
  ForEachLine(text, [&](std::string_view line) {
    const auto [key, value] = KeyValue(line);
    if (key == "ADDRESS")
      haveAddress = !value.empty();
    else if (key == "SERVER_ADDRESS")
      lease.Server = std::string(value);
    else if (key == "DNS")
      lease.DnsServers = Words(value);
    else if (key == "DOMAINNAME")
      lease.DomainName = std::string(value);
  });
  if (!haveAddress)
    return std::nullopt;
  return lease;
}

TNetworkdLinkState ParseNetworkdLinkState(std::string_view text) {
  TNetworkdLinkState state;
  ForEachLine(text, [&](std::string_view line) {
    const auto [key, value] = KeyValue(line);
    if (key == "DNS")
      state.DnsServers = Words(value);
    else if (key == "DOMAINS" && state.Domain.empty()) {
      const auto domains = Words(value);
      if (!domains.empty())
        state.Domain = domains.front();
    }
  });
  return state;
}

std::optional<TDhcpLease> ParseDhclientLeases(std::string_view text,
                                              std::string_view interfaceName) {
  std::optional<TDhcpLease> last;
  TDhcpLease current;
  bool inLease = false;
  bool matches = false;
  ForEachLine(text, [&](std::string_view line) {
    if (line.starts_with("lease") && line.ends_with("{")) {
      inLease = true;
      matches = false;
      current = {};
      return;
    }
    if (!inLease)
      return;
    if (line == "}") {
      if (matches)
        last = current;
      inLease = false;
      return;
    }
    if (line.ends_with(';'))
      line.remove_suffix(1);
    if (line.starts_with("interface "))
      matches = Unquote(line.substr(10)) == interfaceName;
    else if (line.starts_with("option dhcp-server-identifier "))
      current.Server = std::string(Trim(line.substr(30)));
    else if (line.starts_with("option domain-name-servers "))
      current.DnsServers = Words(line.substr(27), " ,");
    else if (line.starts_with("option domain-name "))
      current.DomainName = Unquote(line.substr(19));
  });
  return last;
}

TLeaseFormat NetworkManagerLeaseFormat(std::string_view fileName, std::string_view interfaceName) {
  const std::string suffix = "-" + std::string(interfaceName) + ".lease";
  if (interfaceName.empty() || !fileName.ends_with(suffix))
    return TLeaseFormat::None;
  // The connection's UUID lies between the prefix and the interface name.
  if (fileName.starts_with("internal-") && fileName.size() > 9 + suffix.size())
    return TLeaseFormat::Networkd;
  if (fileName.starts_with("dhclient-") && fileName.size() > 9 + suffix.size())
    return TLeaseFormat::Dhclient;
  return TLeaseFormat::None;
}

} // namespace ostrel::platform::linux_os
