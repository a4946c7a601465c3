#include "core/remote/SystemMessage.h"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace ostrel::remote {

namespace {

constexpr std::array<std::pair<std::uint32_t, const char*>, 30> kMessages{{
    {0, "The operation completed successfully."},
    {2, "The system cannot find the file specified."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {50, "The request is not supported."},
    {51, "The remote computer is not available."},
    {53, "The network path was not found."},
    {59, "An unexpected network error occurred."},
    {64, "The specified network name is no longer available."},
    {67, "The network name cannot be found."},
    {86, "The specified network password is not correct."},
    {87, "The parameter is incorrect."},
    {120, "This function is not supported on this system."},
    {122, "The data area passed to a system call is too small."},
    {234, "More data is available."},
    {1058, "The service cannot be started, either because it is disabled or because it has no "
           "enabled devices associated with it."},
    {1060, "The specified service does not exist as an installed service."},
    {1062, "The service has not been started."},
    {1223, "The operation was canceled by the user."},
    {1326, "The user name or password is incorrect."},
    {1332, "No mapping between account names and security IDs was done."},
    {1460, "This operation returned because the timeout period expired."},
    {1500, "The event log file is corrupted."},
    {1722, "The RPC server is unavailable."},
    {1727, "The remote procedure call failed and did not execute."},
    {2102, "The workstation driver is not installed."},
    {2114, "The Server service is not started."},
    {2221, "The user name could not be found."},
    {2220, "The group name could not be found."},
}};

// The answers of the service manager's control calls.
constexpr std::array<std::pair<std::uint32_t, const char*>, 19> kServiceMessages{{
    {3, "The system cannot find the path specified."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {1051, "A stop control has been sent to a service that other running services are dependent "
           "on."},
    {1052, "The requested control is not valid for this service."},
    {1053, "The service did not respond to the start or control request in a timely fashion."},
    {1054, "A thread could not be created for the service."},
    {1055, "The service database is locked."},
    {1056, "An instance of the service is already running."},
    {1057, "The account name is invalid or does not exist, or the password is invalid for the "
           "account name specified."},
    {1058, "The service cannot be started, either because it is disabled or because it has no "
           "enabled devices associated with it."},
    {1059, "Circular service dependency was specified."},
    {1061, "The service cannot accept control messages at this time."},
    {1066, "The service has returned a service-specific error code."},
    {1068, "The dependency service or group failed to start."},
    {1069, "The service did not start due to a logon failure."},
    {1072, "The specified service has been marked for deletion."},
    {1073, "The specified service already exists."},
    {1075, "The dependency service does not exist or has been marked for deletion."},
    {1078, "The name is already in use as either a service name or a service display name."},
}};

} // namespace

std::string SystemMessageText(std::uint32_t code) {
  for (const auto& [value, text] : kMessages)
    if (value == code)
      return text;
  for (const auto& [value, text] : kServiceMessages)
    if (value == code)
      return text;
  return fmt::format("Unknown error ({}).", code);
}

} // namespace ostrel::remote
