#include "core/remote/SystemMessage.h"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace ostrel::remote {

namespace {

constexpr std::array<std::pair<std::uint32_t, const char*>, 29> kMessages{{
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

} // namespace

std::string SystemMessageText(std::uint32_t code) {
  for (const auto& [value, text] : kMessages)
    if (value == code)
      return text;
  return fmt::format("Unknown error ({}).", code);
}

} // namespace ostrel::remote
