#pragma once

#include "platform/linux/Deadline.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <systemd/sd-bus.h>

namespace ostrel::platform::linux_os {

struct TBusMessageRelease {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using TBusMessage = std::unique_ptr<sd_bus_message, TBusMessageRelease>;

// Appends a call's arguments; returns a negative errno on failure, as sd-bus does.
using TBusArguments = std::function<int(sd_bus_message*)>;

// One private connection to the system bus (or to `address`, "unix:path=..." as the tests use),
// for one reader call on one thread. Every call waits at most until the deadline set when the
// connection is opened, so a bus that does not answer costs no more than that.
class TSystemBus {
public:
  TSystemBus(const std::string& address, std::chrono::milliseconds timeout);
  ~TSystemBus();
  TSystemBus(const TSystemBus&) = delete;
  TSystemBus& operator=(const TSystemBus&) = delete;

  // 0 once connected; 1722 (the RPC server is unavailable) when there is no bus to talk to.
  [[nodiscard]] std::uint32_t Status() const { return FStatus; }

  // Calls a method and returns 0 with its reply, or the Windows status of the failure.
  std::uint32_t Call(const char* destination, const char* path, const char* interface,
                     const char* member, const TBusArguments& arguments, TBusMessage& reply);
  // Reads a property: 0 with the reply opened at the value (of D-Bus type `signature`).
  std::uint32_t GetProperty(const char* destination, const std::string& path, const char* interface,
                            const char* name, const char* signature, TBusMessage& reply);

private:
  sd_bus* FBus = nullptr;
  TDeadline FDeadline;
  std::uint32_t FStatus = 0;
};

// The Windows status that stands for a failed bus call: 5 access denied (polkit said no),
// 1460 timed out, 1060 no such unit, 1058 masked unit, 1722 no bus or no such service on it,
// otherwise 1727 (the call failed).
[[nodiscard]] std::uint32_t StatusOfBusError(const char* errorName, int result);

// Reads one string at the reader's position; false at a type mismatch.
bool ReadBusString(sd_bus_message* message, std::string& value);

} // namespace ostrel::platform::linux_os
