#include "core/explorer/windows/WmiServiceReader.h"

#include "core/explorer/windows/WmiReaderSupport.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ostrel::explorer::windows {

namespace {

constexpr std::uint32_t kServiceDoesNotExist = 1060;
constexpr std::uint32_t kUnknownFailure = 1066; // "The service has returned a service-specific..."

template <typename T, std::size_t N>
std::optional<T> Lookup(const std::array<std::pair<const char*, T>, N>& table,
                        std::string_view text) {
  for (const auto& [name, value] : table)
    if (settings::SameText(name, text))
      return value;
  return std::nullopt;
}

constexpr std::array<std::pair<const char*, const char*>, 5> kStartModes{{
    {"Boot", "Boot"},
    {"System", "System"},
    {"Auto", "Automatic"},
    {"Manual", "Manual"},
    {"Disabled", "Disabled"},
}};

constexpr std::array<std::pair<const char*, std::uint32_t>, 7> kStates{{
    {"Stopped", 1},
    {"Start Pending", 2},
    {"Stop Pending", 3},
    {"Running", 4},
    {"Continue Pending", 5},
    {"Pause Pending", 6},
    {"Paused", 7},
}};

constexpr std::array<std::pair<const char*, os::TServiceType>, 7> kTypes{{
    {"Kernel Driver", os::TServiceType::svcKernelDriver},
    {"File System Driver", os::TServiceType::svcFileSystemDriver},
    {"Adapter", os::TServiceType::svcAdapter},
    {"Recognizer Driver", os::TServiceType::svcRecognizerDriver},
    {"Own Process", os::TServiceType::svcOwnProcess},
    {"Share Process", os::TServiceType::svcSharedProcess},
    {"Interactive Process", os::TServiceType::svcDesktopInteractiveProcess},
}};

// Win32_Service's control results 1 to 24 as Windows statuses; 0 where none fits.
constexpr std::array<std::uint32_t, 25> kControlStatuses{
    0,    // 0 success
    50,   // 1 not supported
    5,    // 2 access denied
    1051, // 3 dependent services running
    1052, // 4 invalid service control
    1061, // 5 service cannot accept control
    1062, // 6 service not active
    1053, // 7 service request timeout
    0,    // 8 unknown failure
    3,    // 9 path not found
    1056, // 10 service already running
    1055, // 11 service database locked
    1075, // 12 service dependency deleted
    1068, // 13 service dependency failure
    1058, // 14 service disabled
    1069, // 15 service logon failed
    1072, // 16 service marked for deletion
    1054, // 17 service no thread
    1059, // 18 circular dependency
    1078, // 19 duplicate name
    123,  // 20 invalid name
    87,   // 21 invalid parameter
    1057, // 22 invalid service account
    1073, // 23 service exists
    0,    // 24 service already paused: no status of its own
};

} // namespace

os::TServiceRecord ServiceFromWmi(const os::TInstanceProperties& object) {
  os::TServiceRecord record;
  record.Name = PropertyText(object, "Name");
  record.DisplayName = PropertyText(object, "DisplayName");
  const auto startup = Lookup(kStartModes, PropertyText(object, "StartMode"));
  record.Startup = startup ? *startup : "?";
  if (const auto state = Lookup(kStates, PropertyText(object, "State")))
    record.Status = *state;
  if (const auto type = Lookup(kTypes, PropertyText(object, "ServiceType")))
    record.Typ = *type;
  record.CmdLine = PropertyText(object, "PathName");
  std::erase(record.CmdLine, '"');
  return record;
}

std::uint32_t ServiceControlStatus(std::uint64_t returnValue) {
  if (returnValue == 0)
    return 0;
  if (returnValue < kControlStatuses.size() && kControlStatuses[returnValue] != 0)
    return kControlStatuses[returnValue];
  return kUnknownFailure;
}

std::uint32_t TWmiServiceReader::GetServices(const std::string& host, os::TServices& services) {
  services.clear();
  try {
    const auto wmi = ConnectCimv2(FLocator, host);
    for (const auto& object : wmi->ExecQuery("SELECT Name, DisplayName, State, StartMode, "
                                             "PathName, ServiceType FROM Win32_Service"))
      services.push_back(ServiceFromWmi(object));
  } catch (const os::EWmiError& error) {
    services.clear();
    return WmiFailureStatus(error);
  }
  return 0;
}

std::uint32_t TWmiServiceReader::ControlService(const std::string& host, const std::string& name,
                                                os::TServiceControl control) {
  if (name.empty())
    return kStatusInvalidParameter;
  try {
    const auto wmi = ConnectCimv2(FLocator, host);
    const auto output =
        wmi->ExecMethod("Win32_Service", {{"Name", name}},
                        control == os::TServiceControl::Start ? "StartService" : "StopService", {});
    const auto result = PropertyNumber(output, "ReturnValue");
    return result ? ServiceControlStatus(*result) : kUnknownFailure;
  } catch (const os::EWmiError& error) {
    return WmiFailureStatus(error, kServiceDoesNotExist);
  }
}

} // namespace ostrel::explorer::windows
