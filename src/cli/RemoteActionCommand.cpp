#include "cli/RemoteActionCommand.h"

#include "cli/PlainText.h"
#include "core/Error.h"
#include "core/explorer/HostRouter.h"
#include "core/remote/SystemMessage.h"
#include "platform/linux/DeepBackends.h"
#include "platform/linux/ExplorerBackends.h"

#include <charconv>
#include <functional>
#include <ostream>

namespace ostrel::cli {

namespace {

// What both commands take; each adds its own options through `other`.
struct TActionArgs {
  std::string Host;
  bool Yes = false;
  std::string User;
  std::string Domain;
  std::vector<std::string> Rest; // words after the host and after "--"
};

// An option of one command: true when it took the argument (and maybe the next one).
using TOtherOption = std::function<bool(const TArgs& args, std::size_t& i, std::string& error)>;

bool ParseActionArgs(const std::string& command, const TArgs& args, TCliContext& context,
                     TActionArgs& parsed, const TOtherOption& other) {
  const auto fail = [&](const std::string& message) {
    context.Err << "ostrel-cli " << command << ": " << message << "\n";
    return false;
  };
  bool endOfOptions = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string error;
    if (endOfOptions || !arg.starts_with("-")) {
      if (parsed.Host.empty() && !endOfOptions)
        parsed.Host = arg;
      else
        parsed.Rest.push_back(arg);
    } else if (arg == "--") {
      endOfOptions = true;
    } else if (arg == "--yes") {
      parsed.Yes = true;
    } else if ((arg == "--user" || arg == "--domain") && i + 1 < args.size()) {
      (arg == "--user" ? parsed.User : parsed.Domain) = args[++i];
    } else if (arg == "--password") {
      return fail("a password is never taken on the command line; set OSTREL_PASSWORD or type "
                  "it when asked");
    } else if (other && other(args, i, error)) {
      if (!error.empty())
        return fail(error);
    } else {
      return fail("unexpected argument '" + PrintableText(arg) + "'");
    }
  }
  parsed.Host.erase(0, std::min(parsed.Host.find_first_not_of('\\'), parsed.Host.size()));
  if (parsed.Host.empty() || parsed.Host.find_first_of(" \t\r\n/\\") != std::string::npos)
    return fail("expected one host name or IPv4 address");
  if (!parsed.Domain.empty() && parsed.User.empty())
    return fail("--domain needs --user");
  return true;
}

// Runs the action with the account of --user: its password, and a connection to the host's IPC
// share for the time of the action (made when it can be; a refusal is left to the action).
int RunAction(const std::string& command, const TActionArgs& parsed, TCliContext& context,
              os::INetApi* netApi, const TPasswordSource& password,
              const std::function<std::string(const std::string& account,
                                              const std::string& secret)>& action) {
  const std::string host = PrintableText(parsed.Host);
  const std::string account =
      parsed.Domain.empty() ? parsed.User : parsed.Domain + "\\" + parsed.User;
  std::string secret;
  if (!parsed.User.empty()) {
    const auto typed = password(account);
    if (!typed) {
      context.Err << "ostrel-cli " << command << ": no password for " << PrintableText(account)
                  << ": set OSTREL_PASSWORD or run on a terminal\n";
      return kExitBadInput;
    }
    secret = *typed;
  }
  const bool connected = !parsed.User.empty() && netApi != nullptr &&
                         !explorer::IsLocalHost(parsed.Host, {}) &&
                         netApi->UseAdd(parsed.Host, parsed.Domain, parsed.User, secret) == 0;
  int code = kExitOk;
  try {
    context.Out << action(account, secret) << "\n";
  } catch (const std::exception& error) {
    context.Err << "ostrel-cli " << command << ": " << host << ": " << PrintableText(error.what())
                << "\n";
    code = kExitNothingFound;
  }
  if (connected)
    static_cast<void>(netApi->UseDel(parsed.Host));
  return code;
}

[[noreturn]] void NoActions() {
  throw EOstrelError(remote::SystemMessageText(explorer::kStatusNotSupported));
}

} // namespace

int RunExecuteWith(const TArgs& args, TCliContext& context, os::IRemoteActions* actions,
                   os::INetApi* netApi, const TPasswordSource& password) {
  TActionArgs parsed;
  if (!ParseActionArgs("execute", args, context, parsed, {}))
    return kExitBadInput;
  if (parsed.Rest.empty()) {
    context.Err << "ostrel-cli execute: expected the command line after the host: execute HOST "
                   "--yes -- CMDLINE\n";
    return kExitBadInput;
  }
  std::string commandLine;
  for (const auto& word : parsed.Rest)
    commandLine += (commandLine.empty() ? "" : " ") + word;
  if (!parsed.Yes) {
    context.Err << "ostrel-cli execute: this starts '" << PrintableText(commandLine) << "' on "
                << PrintableText(parsed.Host) << "; add --yes to do so\n";
    return kExitBadInput;
  }
  return RunAction("execute", parsed, context, netApi, password,
                   [&](const std::string& account, const std::string& secret) {
                     if (actions == nullptr)
                       NoActions();
                     const auto pid = actions->Execute(parsed.Host, account, secret, commandLine);
                     return "Remote Execute request sent. Process created with PID " +
                            std::to_string(pid) + ".";
                   });
}

int RunShutdownWith(const TArgs& args, TCliContext& context, os::IRemoteActions* actions,
                    os::INetApi* netApi, const TPasswordSource& password) {
  TActionArgs parsed;
  os::TShutdownRequest request;
  const auto other = [&request](const TArgs& list, std::size_t& i, std::string& error) {
    const std::string& arg = list[i];
    if (arg == "--restart" || arg == "--force") {
      (arg == "--restart" ? request.Restart : request.Force) = true;
      return true;
    }
    if ((arg != "--timeout" && arg != "--message") || i + 1 >= list.size())
      return false;
    const std::string& value = list[++i];
    if (arg == "--message") {
      request.Message = value;
      return true;
    }
    std::uint32_t seconds = 0;
    const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (status != std::errc() || end != value.data() + value.size() || seconds > 100)
      error = "--timeout takes seconds from 0 to 100";
    request.TimeoutSeconds = seconds;
    return true;
  };
  if (!ParseActionArgs("shutdown", args, context, parsed, other))
    return kExitBadInput;
  if (!parsed.Rest.empty()) {
    context.Err << "ostrel-cli shutdown: unexpected argument '" << PrintableText(parsed.Rest[0])
                << "'\n";
    return kExitBadInput;
  }
  if (!parsed.Yes) {
    context.Err << "ostrel-cli shutdown: this " << (request.Restart ? "restarts " : "shuts down ")
                << PrintableText(parsed.Host) << "; add --yes to do so\n";
    return kExitBadInput;
  }
  return RunAction("shutdown", parsed, context, netApi, password,
                   [&](const std::string& account, const std::string& secret) {
                     if (actions == nullptr)
                       NoActions();
                     actions->Shutdown(parsed.Host, account, secret, request);
                     return std::string("Remote Shutdown request sent.");
                   });
}

int RunExecuteCommand(const TArgs& args, TCliContext& context) {
  const auto deep = platform::linux_os::MakeDeepBackends();
  const auto backends = platform::linux_os::MakeExplorerBackends(*deep);
  return RunExecuteWith(args, context, backends->Actions.get(), deep->NetApi.get(),
                        StandardPasswordSource(context.Err));
}

int RunShutdownCommand(const TArgs& args, TCliContext& context) {
  const auto deep = platform::linux_os::MakeDeepBackends();
  const auto backends = platform::linux_os::MakeExplorerBackends(*deep);
  return RunShutdownWith(args, context, backends->Actions.get(), deep->NetApi.get(),
                         StandardPasswordSource(context.Err));
}

} // namespace ostrel::cli
