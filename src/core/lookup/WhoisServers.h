#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::lookup {

// A WHOIS server: host name or address, and TCP port.
struct TWhoisEndpoint {
  std::string Host;
  unsigned short Port = 43;

  friend bool operator==(const TWhoisEndpoint&, const TWhoisEndpoint&) = default;
};

// "host", "host:port", "[v6]:port" or "whois://host[:port]"; nullopt when empty or the port is
// not 1..65535.
[[nodiscard]] std::optional<TWhoisEndpoint> ParseWhoisEndpoint(std::string_view text);
[[nodiscard]] std::string WhoisEndpointText(const TWhoisEndpoint& endpoint);

// The server table: key (registry or top-level domain) = server, in the stored order.
using TWhoisServerTable = std::vector<std::pair<std::string, std::string>>;

// The built-in table: the five regional registries, 17 generic and 95 country domains.
[[nodiscard]] const TWhoisServerTable& DefaultWhoisServers();
// The server of a key, compared without regard to case; empty when the key is not listed.
[[nodiscard]] std::string FindWhoisServer(const TWhoisServerTable& table, std::string_view key);

// The regional registry that holds addresses with this first octet ("apnic", "arin", "ripe",
// "lacnic"), empty for the others.
[[nodiscard]] std::string_view RegistryOfFirstOctet(unsigned octet);

// Where addresses without a registry go, and the conventional server of a top-level domain.
inline constexpr std::string_view kGenericWhoisServer = "whois.iana.org";
[[nodiscard]] std::string ConventionalWhoisServer(std::string_view topLevelDomain);

// Server and query line of one entry (an address or a domain name).
struct TWhoisRoute {
  std::string Server;
  std::string Query;
  bool IsAddress = false;
};

// Chooses the server by the first octet's registry for an address and by the top-level domain
// for a name; the query drops a leading "www." and asks ARIN for a network ("n <address>").
[[nodiscard]] TWhoisRoute RouteWhoisQuery(const TWhoisServerTable& table, std::string_view entry);

} // namespace ostrel::lookup
