#include "cli/LookupCommands.h"

#include "core/model/TextHelpers.h"
#include "core/probes/NameResolution.h"
#include "platform/linux/LinuxResolver.h"
#include "platform/linux/LinuxStreamExchange.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <ostream>

namespace ostrel::cli {

namespace {

nlohmann::json ResultJson(const lookup::TWhoisResult& result) {
  nlohmann::json hops = nlohmann::json::array();
  for (const auto& hop : result.Hops) {
    nlohmann::json item = {{"server", lookup::WhoisEndpointText(hop.Server)}, {"query", hop.Query}};
    if (!hop.Error.empty())
      item["error"] = hop.Error;
    if (hop.Asked)
      item["text"] = hop.Text;
    else
      item["asked"] = false;
    hops.push_back(std::move(item));
  }
  return {{"query", result.Entry},
          {"caption", result.Caption},
          {"found", result.Found},
          {"servers", std::move(hops)},
          {"text", result.Text}};
}

void PrintResultText(std::ostream& out, const lookup::TWhoisResult& result) {
  out << "== " << result.Caption;
  for (const auto& hop : result.Hops)
    out << (hop.Server == result.Hops.front().Server ? " [" : " -> ")
        << lookup::WhoisEndpointText(hop.Server);
  if (!result.Hops.empty())
    out << ']';
  out << '\n';
  if (!result.Found && !result.Text.empty())
    out << "(no record found)\n";
  out << lookup::WhoisChainText(result);
}

} // namespace

int RunWhoisWith(const TArgs& args, TCliContext& context, const lookup::TWhoisQueryFunction& query,
                 const lookup::TNameToAddress& resolve) {
  lookup::TWhoisOptions options;
  bool json = false;
  std::string queryText;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--convert") {
      options.ConvertToAddress = true;
    } else if (arg == "--server") {
      if (i + 1 >= args.size()) {
        context.Err << "ostrel-cli whois: --server needs HOST[:PORT]\n";
        return kExitBadInput;
      }
      options.FirstServer = lookup::ParseWhoisEndpoint(args[++i]);
      if (!options.FirstServer) {
        context.Err << "ostrel-cli whois: '" << args[i]
                    << "' is not a server; give HOST or HOST:PORT\n";
        return kExitBadInput;
      }
    } else if (arg.starts_with("-") && arg.size() > 1) {
      context.Err << "ostrel-cli whois: unknown option '" << arg << "'\n";
      return kExitBadInput;
    } else {
      queryText += arg + ",";
    }
  }
  const auto entries = lookup::SplitWhoisQuery(queryText);
  if (entries.empty()) {
    context.Err << "ostrel-cli whois: give domain names or IPv4 addresses, such as 'whois "
                   "example.com 192.0.2.1'\n";
    return kExitBadInput;
  }
  const auto results = lookup::LookupWhoisAll(entries, options, query, resolve);
  bool anyFound = false;
  nlohmann::json array = nlohmann::json::array();
  for (const auto& result : results) {
    anyFound = anyFound || result.Found;
    if (json)
      array.push_back(ResultJson(result));
    else
      PrintResultText(context.Out, result);
  }
  if (json)
    context.Out << array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return anyFound ? kExitOk : kExitNothingFound;
}

int RunWhoisCommand(const TArgs& args, TCliContext& context) {
  platform::linux_os::TLinuxResolver resolver;
  platform::linux_os::TLinuxStreamExchange exchange;
  return RunWhoisWith(
      args, context,
      [&exchange](const lookup::TWhoisEndpoint& server, const std::string& query) {
        return lookup::QueryWhois(exchange, server, query);
      },
      [&resolver](const std::string& name) {
        return model::GetListItem(probes::GetIPv4AddressesByName(name, resolver));
      });
}

} // namespace ostrel::cli
