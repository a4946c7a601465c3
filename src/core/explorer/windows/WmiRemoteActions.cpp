#include "core/explorer/windows/WmiRemoteActions.h"

#include "core/explorer/windows/WmiReaderSupport.h"
#include "core/remote/SystemMessage.h"
#include "core/remote/Wmi.h"

#include <fmt/format.h>

#include <array>
#include <limits>
#include <utility>

namespace ostrel::explorer::windows {

namespace {

constexpr std::int32_t kShutdown = 1;
constexpr std::int32_t kReboot = 2;
constexpr std::int32_t kForce = 4;
constexpr const char* kShowDefault = "10"; // SW_SHOWDEFAULT
constexpr const char* kInteractiveDesktop = "Winsta0\\default";

constexpr std::array<std::pair<std::uint64_t, const char*>, 5> kCreateResults{{
    {2, "Access denied"},
    {3, "Insufficient privilege"},
    {8, "Unknown failure"},
    {9, "Path not found"},
    {21, "Invalid parameter"},
}};

std::unique_ptr<os::IWmiServices> Connect(os::IWmiLocator& locator, const std::string& host,
                                          const std::string& user, const std::string& password) {
  if (host.empty())
    throw os::EWmiError("Name the Windows host to act on.");
  auto services =
      locator.ConnectServer(host, user, password, std::string(remote::kWmiDefaultNamespace));
  if (!services)
    throw os::EWmiError("WMI of " + host + " cannot be opened");
  return services;
}

std::uint64_t ReturnValue(const os::TInstanceProperties& output, const std::string& method) {
  const auto value = PropertyNumber(output, "ReturnValue");
  if (!value)
    throw os::EWmiError("The host's answer to " + method + " holds no result.");
  return *value;
}

} // namespace

std::string ProcessCreateResultText(std::uint64_t returnValue) {
  for (const auto& [value, text] : kCreateResults)
    if (value == returnValue)
      return text;
  return "Unknown error";
}

std::int32_t ShutdownFlags(const os::TShutdownRequest& request) {
  return (request.Restart ? kReboot : kShutdown) + (request.Force ? kForce : 0);
}

std::uint32_t TWmiRemoteActions::Execute(const std::string& host, const std::string& user,
                                         const std::string& password,
                                         const std::string& commandLine) {
  if (commandLine.find_first_not_of(" \t") == std::string::npos)
    throw os::EWmiError("The command line is empty.");
  const auto wmi = Connect(FLocator, host, user, password);
  os::TMethodArgument startup{
      "ProcessStartupInformation",
      {},
      "Win32_ProcessStartup",
      {{"ShowWindow", kShowDefault}, {"WinstationDesktop", kInteractiveDesktop}}};
  const auto output = wmi->ExecMethod("Win32_Process", {}, "Create",
                                      {{"CommandLine", commandLine, {}, {}}, std::move(startup)});
  const std::uint64_t result = ReturnValue(output, "Create");
  if (result != 0)
    throw os::EWmiError(fmt::format("{} did not start the program: {} ({}).", host,
                                    ProcessCreateResultText(result), result));
  const auto pid = PropertyNumber(output, "ProcessId");
  return pid && *pid <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(*pid)
                                                                  : 0;
}

void TWmiRemoteActions::Shutdown(const std::string& host, const std::string& user,
                                 const std::string& password, const os::TShutdownRequest& request) {
  const auto wmi = Connect(FLocator, host, user, password);
  const auto systems = wmi->ExecQuery("SELECT Name FROM Win32_OperatingSystem");
  if (systems.empty() || PropertyText(systems.front(), "Name").empty())
    throw os::EWmiError(host + " does not name its operating system.");
  const os::TInstanceProperties keys{{"Name", PropertyText(systems.front(), "Name")}};
  const std::string flags = std::to_string(ShutdownFlags(request));
  const bool tracked = !request.Message.empty() || request.TimeoutSeconds > 0;
  const std::string method = tracked ? "Win32ShutdownTracker" : "Win32Shutdown";
  std::vector<os::TMethodArgument> arguments;
  if (tracked) {
    arguments = {{"Timeout", std::to_string(request.TimeoutSeconds), {}, {}},
                 {"Comment", request.Message, {}, {}},
                 {"ReasonCode", "0", {}, {}},
                 {"Flags", flags, {}, {}}};
  } else {
    arguments = {{"Flags", flags, {}, {}}};
  }
  const std::uint64_t result =
      ReturnValue(wmi->ExecMethod("Win32_OperatingSystem", keys, method, arguments), method);
  if (result != 0)
    throw os::EWmiError(
        fmt::format("{} refused to {}: {}", host, request.Restart ? "restart" : "shut down",
                    remote::SystemMessageText(result <= std::numeric_limits<std::uint32_t>::max()
                                                  ? static_cast<std::uint32_t>(result)
                                                  : 0xFFFFFFFFU)));
}

} // namespace ostrel::explorer::windows
