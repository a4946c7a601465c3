#include "platform/linux/local/LocalServiceReader.h"

#include "core/os/StatusCodes.h"
#include "platform/linux/local/LocalFiles.h"
#include "platform/linux/local/SystemBus.h"

#include <algorithm>
#include <set>

namespace ostrel::platform::linux_os {

namespace {

using ostrel::os::kCallFailed;
using ostrel::os::kNoSuchService;
using ostrel::os::kNotSupported;

constexpr const char* kSystemd = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr std::string_view kServiceSuffix = ".service";

struct TLoadedUnit {
  std::string Name;
  std::string Description;
  std::string LoadState;
  std::string ActiveState;
  std::string Path;
};

std::uint32_t ListLoadedUnits(TSystemBus& bus, std::vector<TLoadedUnit>& units) {
  TBusMessage reply;
  const std::uint32_t status = bus.Call(kSystemd, kManagerPath, kManager, "ListUnits", {}, reply);
  if (status != 0)
    return status;
  if (sd_bus_message_enter_container(reply.get(), SD_BUS_TYPE_ARRAY, "(ssssssouso)") <= 0)
    return kCallFailed;
  for (;;) {
    const char* name = nullptr;
    const char* description = nullptr;
    const char* loadState = nullptr;
    const char* activeState = nullptr;
    const char* subState = nullptr;
    const char* following = nullptr;
    const char* path = nullptr;
    std::uint32_t jobId = 0;
    const char* jobType = nullptr;
    const char* jobPath = nullptr;
    const int result =
        sd_bus_message_read(reply.get(), "(ssssssouso)", &name, &description, &loadState,
                            &activeState, &subState, &following, &path, &jobId, &jobType, &jobPath);
    if (result < 0)
      return kCallFailed;
    if (result == 0)
      return 0;
    units.push_back({name, description, loadState, activeState, path});
  }
}

// Unit file path -> state, for the service unit files systemd knows of. Best effort: without it
// the list holds the loaded services only.
std::vector<std::pair<std::string, std::string>> ListServiceFiles(TSystemBus& bus) {
  std::vector<std::pair<std::string, std::string>> files;
  TBusMessage reply;
  if (bus.Call(kSystemd, kManagerPath, kManager, "ListUnitFiles", {}, reply) != 0 ||
      sd_bus_message_enter_container(reply.get(), SD_BUS_TYPE_ARRAY, "(ss)") <= 0)
    return files;
  const char* path = nullptr;
  const char* state = nullptr;
  while (sd_bus_message_read(reply.get(), "(ss)", &path, &state) > 0) {
    const std::string_view full(path);
    const std::string_view name = full.substr(full.rfind('/') + 1);
    // Templates ("getty@.service") are not services until instantiated.
    if (name.ends_with(kServiceSuffix) && !name.ends_with("@" + std::string(kServiceSuffix)))
      files.emplace_back(path, state);
  }
  return files;
}

// The first ExecStart= command: its argument vector joined by blanks, without double quotes.
std::string ReadCommandLine(TSystemBus& bus, const std::string& path) {
  TBusMessage reply;
  if (bus.GetProperty(kSystemd, path, "org.freedesktop.systemd1.Service", "ExecStart",
                      "a(sasbttttuii)", reply) != 0)
    return {};
  sd_bus_message* message = reply.get();
  std::string program;
  std::string line;
  if (sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "(sasbttttuii)") <= 0 ||
      sd_bus_message_enter_container(message, SD_BUS_TYPE_STRUCT, "sasbttttuii") <= 0 ||
      !ReadBusString(message, program) ||
      sd_bus_message_enter_container(message, SD_BUS_TYPE_ARRAY, "s") <= 0)
    return {};
  std::string argument;
  while (ReadBusString(message, argument))
    line += (line.empty() ? "" : " ") + argument;
  if (line.empty())
    line = program;
  std::erase(line, '"');
  return line;
}

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string_view::npos)
    return {};
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

} // namespace

TUnitFileText ParseUnitFile(std::string_view text) {
  TUnitFileText result;
  std::string section;
  std::vector<std::string> commands;
  std::string line;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view piece = TrimBlanks(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() && (piece.starts_with('#') || piece.starts_with(';')))
      continue;
    if (piece.ends_with('\\')) {
      line += std::string(piece.substr(0, piece.size() - 1)) + " ";
      if (!text.empty())
        continue;
    } else {
      line += piece;
    }
    const std::string_view whole = TrimBlanks(line);
    if (whole.starts_with('[') && whole.ends_with(']')) {
      section = std::string(whole.substr(1, whole.size() - 2));
    } else if (const std::size_t equals = whole.find('='); equals != std::string_view::npos) {
      const std::string_view key = TrimBlanks(whole.substr(0, equals));
      const std::string_view value = TrimBlanks(whole.substr(equals + 1));
      if (section == "Unit" && key == "Description")
        result.Description = std::string(value);
      else if (section == "Service" && key == "ExecStart" && value.empty())
        commands.clear();
      else if (section == "Service" && key == "ExecStart")
        commands.emplace_back(
            value.substr(std::min(value.find_first_not_of("-@:+!"), value.size())));
    }
    line.clear();
  }
  if (!commands.empty()) {
    result.CmdLine = commands.front();
    std::erase(result.CmdLine, '"');
  }
  return result;
}

std::string StartupOfUnitFileState(std::string_view state) {
  if (state == "enabled" || state == "enabled-runtime" || state == "generated")
    return "Automatic";
  if (state.empty() || state == "disabled" || state == "static" || state == "indirect" ||
      state == "linked" || state == "linked-runtime" || state == "transient" || state == "alias")
    return "Manual";
  if (state == "masked" || state == "masked-runtime")
    return "Disabled";
  return "?";
}

std::uint32_t StatusOfActiveState(std::string_view state) {
  if (state == "active" || state == "reloading")
    return 4;
  if (state == "inactive" || state == "failed")
    return 1;
  if (state == "activating")
    return 2;
  if (state == "deactivating")
    return 3;
  return os::kServiceStateUnknown;
}

std::uint32_t TLocalServiceReader::GetServices(const std::string& host, os::TServices& services) {
  services.clear();
  if (!host.empty())
    return kNotSupported;
  TSystemBus bus(FBusAddress, FTimeout);
  std::vector<TLoadedUnit> units;
  if (const std::uint32_t status = ListLoadedUnits(bus, units); status != 0)
    return status;
  std::set<std::string> listed;
  for (const auto& unit : units) {
    if (!std::string_view(unit.Name).ends_with(kServiceSuffix) || unit.LoadState == "not-found" ||
        !listed.insert(unit.Name).second)
      continue;
    os::TServiceRecord record;
    record.Name = unit.Name;
    record.DisplayName = unit.Description;
    record.Status = StatusOfActiveState(unit.ActiveState);
    TBusMessage reply;
    std::string fileState;
    const std::uint32_t status = bus.GetProperty(
        kSystemd, unit.Path, "org.freedesktop.systemd1.Unit", "UnitFileState", "s", reply);
    if (status == 0 && ReadBusString(reply.get(), fileState) &&
        (record.Startup = StartupOfUnitFileState(fileState)) != "?") {
      record.CmdLine = ReadCommandLine(bus, unit.Path);
      record.Typ = os::TServiceType::svcOwnProcess;
    } else {
      record.Startup = "?";
    }
    // A bus that stopped answering fails the whole list rather than leaving it half read.
    if (bus.Status() != 0)
      return bus.Status();
    if (status == 1460)
      return status;
    services.push_back(std::move(record));
  }
  for (const auto& [path, state] : ListServiceFiles(bus)) {
    const std::string name = path.substr(path.rfind('/') + 1);
    if (!listed.insert(name).second)
      continue;
    os::TServiceRecord record;
    record.Name = name;
    std::string text;
    if (ReadWholeFile(path, text)) {
      const TUnitFileText file = ParseUnitFile(text);
      record.DisplayName = file.Description;
      record.CmdLine = file.CmdLine;
    }
    record.Startup = StartupOfUnitFileState(state);
    record.Status = 1;
    record.Typ = os::TServiceType::svcOwnProcess;
    services.push_back(std::move(record));
  }
  std::sort(
      services.begin(), services.end(),
      [](const os::TServiceRecord& a, const os::TServiceRecord& b) { return a.Name < b.Name; });
  return 0;
}

std::uint32_t TLocalServiceReader::ControlService(const std::string& host, const std::string& name,
                                                  os::TServiceControl control) {
  if (!host.empty())
    return kNotSupported;
  if (!std::string_view(name).ends_with(kServiceSuffix))
    return kNoSuchService;
  TSystemBus bus(FBusAddress, FTimeout);
  TBusMessage reply;
  return bus.Call(
      kSystemd, kManagerPath, kManager,
      control == os::TServiceControl::Start ? "StartUnit" : "StopUnit",
      [&](sd_bus_message* call) {
        return sd_bus_message_append(call, "ss", name.c_str(), "replace");
      },
      reply);
}

} // namespace ostrel::platform::linux_os
