#include "cli/LookupCommands.h"

#include "core/lookup/ExternalAddress.h"
#include "core/model/Prefs.h"
#include "platform/linux/CurlHttpClient.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace ostrel::cli {

int RunExternalIpWith(const TArgs& args, TCliContext& context, os::IHttpClient& http) {
  std::string url = model::TPrefs{}.ExtIPURL;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--url" && i + 1 < args.size()) {
      url = args[++i];
    } else {
      context.Err << "ostrel-cli external-ip: unknown argument '" << args[i] << "'\n";
      return kExitBadInput;
    }
  }
  if (!url.starts_with("https://") && !url.starts_with("http://")) {
    context.Err << "ostrel-cli external-ip: '" << url << "' is not an http:// or https:// URL\n";
    return kExitBadInput;
  }
  lookup::TExternalAddressInfo info;
  try {
    info = lookup::DetectExternalAddress(http, url);
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli external-ip: " << error.what() << '\n';
    return kExitNothingFound;
  }
  if (json) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : info)
      object[name] = value;
    context.Out << object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    context.Out << lookup::ExternalAddressText(info);
  }
  return kExitOk;
}

int RunExternalIpCommand(const TArgs& args, TCliContext& context) {
  platform::linux_os::TCurlHttpClient http;
  return RunExternalIpWith(args, context, http);
}

} // namespace ostrel::cli
