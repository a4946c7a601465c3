#pragma once

#include "core/model/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::os {

// The program's established names of these values.
// NOLINTBEGIN(readability-identifier-naming)
enum class TServiceType {
  svcUnknown,
  svcKernelDriver,
  svcFileSystemDriver,
  svcAdapter,
  svcRecognizerDriver,
  svcOwnProcess,
  svcSharedProcess,
  svcDesktopInteractiveProcess,
  svcOwnInteractiveProcess,
  svcShareInteractiveProcess,
};
// NOLINTEND(readability-identifier-naming)

inline constexpr std::uint32_t kServiceStateUnknown = 0xFFFFFFFF;

struct TServiceRecord {
  std::string Name;        // key (short) name; the unit name on Linux
  std::string Startup;     // "Boot", "System", "Automatic", "Manual", "Disabled", or "?"
  std::string DisplayName; // display name; the unit's description on Linux
  std::string CmdLine;     // binary path without double quotes; empty when unknown
  std::uint32_t Status = kServiceStateUnknown; // 1 stopped ... 4 running ... 7 paused
  TServiceType Typ = TServiceType::svcUnknown;
  friend bool operator==(const TServiceRecord&, const TServiceRecord&) = default;
};
using TServices = std::vector<TServiceRecord>;

enum class TServiceControl { Start, Stop };

struct TProcRecord {
  std::uint32_t PID = 0;
  std::uint32_t SID = 0; // session identifier the process runs in
  std::string Name;      // image name
  std::string Username;  // owner account name (without domain), or the owner SID text
  std::uint32_t Threads = 0;
  std::uint64_t WorkingSet = 0; // bytes (resident set on Linux)
  friend bool operator==(const TProcRecord&, const TProcRecord&) = default;
};
using TProcList = std::vector<TProcRecord>;

struct TSoftwareRecord {
  std::string Name;
  std::string Version;
  std::string Company;
  model::TDateTime InstallDate; // 0 when unknown
  friend bool operator==(const TSoftwareRecord&, const TSoftwareRecord&) = default;
};
using TSoftware = std::vector<TSoftwareRecord>;

struct TTerminalSessionRecord {
  std::uint32_t ID = 0;
  std::string WinSta; // window-station name (the seat or tty on Linux)
  std::string DomainName;
  std::string ClientName;
  std::string Username;
  std::int32_t State = 0; // 0 Active ... 9 Init
  std::int32_t ClientBuildNumber = 0;
  std::int32_t ClientDisplayWidth = 0;
  std::int32_t ClientDisplayHeight = 0;
  std::int32_t ClientDisplayDepth = 0;
  std::string ClientAddress;
  friend bool operator==(const TTerminalSessionRecord&, const TTerminalSessionRecord&) = default;
};
using TTerminalSessions = std::vector<TTerminalSessionRecord>;

// What runs on a machine. `host` is a name or dotted address; empty means this machine. Every
// call returns 0 or a Windows status code (remote::SystemMessageText gives its text), blocks at
// most the backend's deadline and may be called from any thread. Outputs are emptied first.
class IServiceReader {
public:
  virtual ~IServiceReader() = default;
  virtual std::uint32_t GetServices(const std::string& host, TServices& services) = 0;
  virtual std::uint32_t ControlService(const std::string& host, const std::string& name,
                                       TServiceControl control) = 0;
};

class IProcessReader {
public:
  virtual ~IProcessReader() = default;
  virtual std::uint32_t GetProcesses(const std::string& host, TProcList& processes) = 0;
};

class ISoftwareReader {
public:
  virtual ~ISoftwareReader() = default;
  virtual std::uint32_t GetSoftware(const std::string& host, TSoftware& software) = 0;
};

class ITerminalSessionReader {
public:
  virtual ~ITerminalSessionReader() = default;
  virtual std::uint32_t GetTerminalSessions(const std::string& host,
                                            TTerminalSessions& sessions) = 0;
};

} // namespace ostrel::os
