#pragma once

#include "core/lookup/WhoisClient.h"
#include "core/lookup/WhoisServers.h"
#include "core/model/NetObject.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lookup {

// Sends one query to one server (QueryWhois, or a fake in tests).
using TWhoisQueryFunction =
    std::function<TWhoisAnswer(const TWhoisEndpoint& server, const std::string& query)>;
// The first IPv4 address of a host name as text, empty when it does not resolve.
using TNameToAddress = std::function<std::string(const std::string& name)>;

struct TWhoisOptions {
  TWhoisServerTable Servers = DefaultWhoisServers();
  bool ConvertToAddress = false; // "Convert domain name to IP address"
  // Asked first instead of the server of the table; referrals are still followed.
  std::optional<TWhoisEndpoint> FirstServer;
  int MaxReferrals = 3;
};

struct TWhoisHop {
  TWhoisEndpoint Server;
  std::string Query;
  std::string Text;  // this server's answer, decoded (UTF-8, else Latin-1) and safe to show
  std::string Error; // empty when the server answered in full
  bool Asked = true; // false: a referral that was not followed (the reason in Error)
};

struct TWhoisResult {
  std::string Entry;   // as typed
  std::string Caption; // the entry, or "address (entry)" after conversion
  std::vector<TWhoisHop> Hops;
  // The last answer that had text, decoded (UTF-8, else Latin-1) and safe to show.
  std::string Text;
  // False when the answer says "no match" or "error", or no server answered.
  bool Found = false;
};

// The query of the selected devices: each device's first IPv4 address and, when it has one, its
// name, joined by ",".
[[nodiscard]] std::string WhoisQueryOf(const std::vector<model::TNetObject>& devices);

// Entries of a query text: commas and blanks separate, double quotes group.
[[nodiscard]] std::vector<std::string> SplitWhoisQuery(std::string_view text);

// The server a reply refers to ("Registrar WHOIS Server:", "ReferralServer:" or "refer:"), if
// any.
[[nodiscard]] std::optional<TWhoisEndpoint> FindWhoisReferral(std::string_view reply);

// Looks one entry up: chooses the server, asks it and follows referrals, at most MaxReferrals
// and never to a server asked before. A peer does not choose whom we contact: a referral to
// another port than 43 is followed only when the first server had another port too, and one to
// a local or private address (loopback, private, shared, link-local, unique-local or the name
// localhost) only when the first server was local or private too; a referral
// not followed is kept as a hop that was not asked.
[[nodiscard]] TWhoisResult LookupWhois(const std::string& entry, const TWhoisOptions& options,
                                       const TWhoisQueryFunction& query,
                                       const TNameToAddress& resolve = {});

// Every answer of the chain to show, in the order asked: when more than one server was
// involved, each answer under a line "-- HOST:PORT"; an error line "(HOST:PORT: reason)" only
// for a server that failed or was not asked. Each part ends with a line end.
[[nodiscard]] std::string WhoisChainText(const TWhoisResult& result);

// Looks the entries up at the same time, one thread each; results in the entries' order.
[[nodiscard]] std::vector<TWhoisResult> LookupWhoisAll(const std::vector<std::string>& entries,
                                                       const TWhoisOptions& options,
                                                       const TWhoisQueryFunction& query,
                                                       const TNameToAddress& resolve = {});

} // namespace ostrel::lookup
