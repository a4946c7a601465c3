#include "cli/WmiCommand.h"

#include "cli/TextTable.h"

#include "core/remote/Wmi.h"
#include "core/text/ControlText.h"
#include "platform/linux/wsman/WsmanWmi.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ostream>

namespace ostrel::cli {

namespace {

bool ParseNumber(const std::string& text, long low, long high, long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

void PrintTable(std::ostream& out, const os::TInstances& instances) {
  for (std::size_t i = 0; i < instances.size(); ++i) {
    if (i > 0)
      out << '\n';
    std::vector<std::vector<std::string>> rows;
    for (const auto& property : instances[i])
      rows.push_back({property.Name, property.Value});
    PrintTextTable(out, {{"Name"}, {"Value"}}, rows, false);
  }
}

} // namespace

int RunWmiWith(const TArgs& args, TCliContext& context, const TPasswordSource& password) {
  platform::linux_os::TWsmanSettings settings;
  std::string user;
  std::string domain;
  std::string nameSpace(remote::kWmiDefaultNamespace);
  std::vector<std::string> positional;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    long number = 0;
    if (arg == "--json") {
      json = true;
    } else if (arg == "--http") {
      settings.Transport = platform::linux_os::TWsmanTransport::EncryptedHttp;
    } else if (arg == "--https") {
      settings.Transport = platform::linux_os::TWsmanTransport::Https;
    } else if (arg == "--unencrypted") {
      settings.Transport = platform::linux_os::TWsmanTransport::UnencryptedHttp;
    } else if (arg == "--user" && hasValue) {
      user = args[++i];
    } else if (arg == "--domain" && hasValue) {
      domain = args[++i];
    } else if (arg == "--namespace" && hasValue) {
      nameSpace = args[++i];
    } else if (arg == "--pin" && hasValue) {
      settings.PinnedKey = args[++i];
    } else if (arg == "--auth" && hasValue) {
      const auto auth = platform::linux_os::ParseWsmanAuth(args[++i]);
      if (!auth) {
        context.Err << "ostrel-cli wmi: --auth takes negotiate, kerberos, ntlm, basic or auto\n";
        return kExitBadInput;
      }
      settings.Auth = *auth;
    } else if (arg == "--ca" && hasValue) {
      settings.CaFile = args[++i];
    } else if (arg == "--port" && hasValue) {
      if (!ParseNumber(args[++i], 1, 65535, number)) {
        context.Err << "ostrel-cli wmi: the port must be a number from 1 to 65535\n";
        return kExitBadInput;
      }
      settings.Port = static_cast<int>(number);
    } else if (arg == "--timeout" && hasValue) {
      if (!ParseNumber(args[++i], 100, 600000, number)) {
        context.Err << "ostrel-cli wmi: the time-out must be from 100 to 600000 milliseconds\n";
        return kExitBadInput;
      }
      settings.TimeoutMs = number;
      settings.ConnectTimeoutMs = std::min(number, settings.ConnectTimeoutMs);
    } else if (arg.starts_with("--") && arg.size() > 2) {
      context.Err << "ostrel-cli wmi: unknown option or missing value '" << arg << "'\n";
      return kExitBadInput;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    context.Err << "ostrel-cli wmi: give a host and a query, such as 'wmi pc7 \"select * from "
                   "Win32_OperatingSystem\"'\n";
    return kExitBadInput;
  }
  if (!domain.empty() && user.empty()) {
    context.Err << "ostrel-cli wmi: --domain needs --user\n";
    return kExitBadInput;
  }
  std::string secret;
  if (!user.empty()) {
    const std::string account = domain.empty() ? user : domain + "\\" + user;
    const auto given = password(account);
    if (!given) {
      context.Err << "ostrel-cli wmi: no password: set the environment variable OSTREL_PASSWORD "
                     "or run the command on a terminal\n";
      return kExitBadInput;
    }
    secret = *given;
    user = account;
  }
  const std::string& host = positional[0];
  const std::string& query = positional[1];
  os::THostCredentials none;
  std::unique_ptr<os::IWmiServices> services;
  try {
    services = platform::linux_os::MakeWmiLocator(settings, none)
                   ->ConnectServer(host, user, secret, nameSpace);
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli wmi: cannot connect: " << text::NeutraliseControlChars(error.what())
                << '\n';
    return kExitNothingFound;
  }
  os::TInstances instances;
  try {
    (void)remote::WMIQuery(services.get(), query, instances);
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli wmi: " << text::NeutraliseControlChars(error.what()) << '\n';
    return kExitNothingFound;
  }
  remote::WMIDisconnect(services);
  if (json) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& instance : instances) {
      nlohmann::ordered_json object = nlohmann::ordered_json::object();
      for (const auto& property : instance)
        object[property.Name] = property.Value;
      array.push_back(std::move(object));
    }
    context.Out << array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  } else {
    PrintTable(context.Out, instances);
  }
  if (instances.empty()) {
    context.Err << "ostrel-cli wmi: the query returned no objects\n";
    return kExitNothingFound;
  }
  return kExitOk;
}

int RunWmiCommand(const TArgs& args, TCliContext& context) {
  return RunWmiWith(args, context, StandardPasswordSource(context.Err));
}

} // namespace ostrel::cli
