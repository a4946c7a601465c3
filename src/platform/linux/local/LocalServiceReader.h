#pragma once

#include "core/os/SystemReaders.h"

#include <chrono>
#include <string>
#include <string_view>

namespace ostrel::platform::linux_os {

// The start type text of a unit file state: units that start by themselves at boot ("enabled",
// "enabled-runtime", "generated") are "Automatic"; those that start only when asked or pulled in
// ("disabled", "static", "indirect", "linked", "transient", "alias", none) are "Manual"; those
// that cannot be started ("masked", "masked-runtime") are "Disabled"; a unit file that does not
// read ("bad") or a state this build does not know is "?".
[[nodiscard]] std::string StartupOfUnitFileState(std::string_view state);

// The service state code of a unit's active state: "active" and "reloading" 4 (running),
// "inactive" and "failed" 1 (stopped), "activating" 2, "deactivating" 3; otherwise unknown.
[[nodiscard]] std::uint32_t StatusOfActiveState(std::string_view state);

// What the service list shows of a unit file that systemd has not loaded.
struct TUnitFileText {
  std::string Description; // the last Description= of [Unit]
  std::string CmdLine;     // the first command of ExecStart= in [Service], without its prefix
                           // characters ("-", "@", ":", "+", "!") and double quotes
  friend bool operator==(const TUnitFileText&, const TUnitFileText&) = default;
};

// Reads a unit file as systemd does for these two settings: "#" and ";" start comments, a "\"
// at the end of a line continues it, an empty ExecStart= drops the commands before it.
[[nodiscard]] TUnitFileText ParseUnitFile(std::string_view text);

// The services of this machine from systemd over D-Bus: every loaded *.service unit (units that
// were referenced but have no file are left out) and every installed service unit file that is
// not loaded (stopped, described from the unit file itself), sorted by name. `DisplayName` is the
// unit's description, `CmdLine` the argument vector of its first ExecStart= line without double
// quotes. When a unit's file state
// does not read, `Startup` is "?", `CmdLine` empty and `Typ` unknown, as for a Windows service
// whose configuration does not read.
class TLocalServiceReader final : public os::IServiceReader {
public:
  // `busAddress` empty means the system bus. Each call gives up after `timeout` in all.
  explicit TLocalServiceReader(std::string busAddress = {},
                               std::chrono::milliseconds timeout = std::chrono::seconds(15))
      : FBusAddress(std::move(busAddress)), FTimeout(timeout) {}

  // 1722 without a system bus or systemd on it, 1460 when it does not answer in time, 50 for a
  // non-empty host.
  std::uint32_t GetServices(const std::string& host, os::TServices& services) override;
  // Starts or stops the unit `name` (a "*.service" name) with the job mode "replace" and returns
  // once systemd has queued the job. polkit decides who may: a refusal is 5; an unknown unit
  // 1060; a masked one 1058.
  std::uint32_t ControlService(const std::string& host, const std::string& name,
                               os::TServiceControl control) override;

private:
  std::string FBusAddress;
  std::chrono::milliseconds FTimeout;
};

} // namespace ostrel::platform::linux_os
