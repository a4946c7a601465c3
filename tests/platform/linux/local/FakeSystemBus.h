#pragma once

// A private D-Bus daemon with stand-ins for systemd's manager and logind on it, so that the bus
// readers run against real D-Bus traffic on machines (and containers) without a system bus.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>
#include <systemd/sd-bus.h>

namespace ostrel::platform::linux_os::testing {

// A property value: its D-Bus signature and what appends it.
struct TFakeValue {
  std::string Signature;
  std::function<int(sd_bus_message*)> Append;
};
TFakeValue FakeText(std::string value);
TFakeValue FakeExecStart(std::string program, std::vector<std::string> arguments);

struct TFakeUnit {
  std::string Name;
  std::string Description;
  std::string LoadState;
  std::string ActiveState;
  std::string Path;
};

struct TFakeSession {
  std::string Id;
  std::uint32_t Uid = 0;
  std::string User;
  std::string Seat;
  std::string Path;
};

class TFakeSystemBus {
public:
  // What the fake serves; fill in before Start().
  std::vector<TFakeUnit> Units;
  std::vector<std::pair<std::string, std::string>> UnitFiles; // path, state
  std::vector<TFakeSession> Sessions;
  std::map<std::string, TFakeValue> Properties; // "PATH|INTERFACE.NAME" -> value
  std::set<std::string> DeniedUnits;            // StartUnit/StopUnit answer AccessDenied
  bool OwnSystemd = true;
  bool OwnLogind = true;
  bool Hang = false; // the list methods never answer

  TFakeSystemBus();
  ~TFakeSystemBus();
  TFakeSystemBus(const TFakeSystemBus&) = delete;
  TFakeSystemBus& operator=(const TFakeSystemBus&) = delete;

  // Starts the daemon and the services; false (with `error`) when that is not possible here.
  bool Start(std::string& error);
  [[nodiscard]] const std::string& Address() const { return FAddress; }
  // The "METHOD NAME MODE" lines of the unit jobs asked for so far.
  [[nodiscard]] std::vector<std::string> Jobs();

  static int ListUnits(sd_bus_message* call, void* self, sd_bus_error* error);
  static int ListUnitFiles(sd_bus_message* call, void* self, sd_bus_error* error);
  static int StartStopUnit(sd_bus_message* call, void* self, sd_bus_error* error);
  static int ListSessions(sd_bus_message* call, void* self, sd_bus_error* error);
  static int GetProperty(sd_bus_message* call, void* self, sd_bus_error* error);

private:
  void Serve();

  std::string FDirectory;
  std::string FAddress;
  pid_t FDaemon = -1;
  std::thread FThread;
  std::atomic<bool> FStop{false};
  std::atomic<int> FReady{0}; // 1 serving, -1 failed; FServeError is written before it
  std::string FServeError;
  std::mutex FJobsLock;
  std::vector<std::string> FJobs; // guarded by FJobsLock
};

} // namespace ostrel::platform::linux_os::testing
