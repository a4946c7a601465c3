#include "core/explorer/WmiConsole.h"

#include "core/os/StatusCodes.h"
#include "core/remote/SystemMessage.h"
#include "core/remote/Wmi.h"

#include <exception>
#include <fmt/format.h>
#include <memory>

namespace ostrel::explorer {

namespace {

using ostrel::os::kAccessDenied;

} // namespace

TWmiConsoleResult RunWmiConsole(os::IWmiLocator& locator, const std::string& host,
                                const std::string& query, const model::TCred& typed,
                                const model::TCreds& stored) {
  TWmiConsoleResult result;
  const std::string nameSpace(remote::kWmiDefaultNamespace);
  std::unique_ptr<os::IWmiServices> services;
  const auto tryUser = [&](const std::string& user, const std::string& password) {
    if (!services && remote::WMIConnect(locator, host, user, password, nameSpace, services))
      result.User = user;
  };
  tryUser({}, {});
  if (!services) {
    if (typed.Activated) {
      tryUser(typed.Username, typed.Password); // a typed credential that fails ends the tries
    } else {
      for (const auto& cred : stored)
        if (cred.Enabled)
          tryUser(cred.Username, cred.Password);
    }
  }
  if (!services) {
    result.Status = kAccessDenied;
    return result;
  }
  result.Connected = true;
  try {
    (void)remote::WMIQuery(services.get(), query, result.Instances);
  } catch (const std::exception&) {
    result.Instances.clear();
  }
  remote::WMIDisconnect(services);
  return result;
}

std::string WmiConsoleStatusText(const TWmiConsoleResult& result) {
  if (!result.Connected)
    return remote::SystemMessageText(result.Status);
  return fmt::format("{} item(s)", result.Instances.size());
}

} // namespace ostrel::explorer
