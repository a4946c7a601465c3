#include "platform/linux/local/LocalShutdown.h"

#include "core/Error.h"
#include "core/explorer/linux/LogindShutdown.h"

#include <fmt/format.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace ostrel::platform::linux_os {

namespace {

constexpr const char* kLogindService = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

struct TBusUnref {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using TBus = std::unique_ptr<sd_bus, TBusUnref>;

TBus OpenBus(const std::string& address) {
  sd_bus* bus = nullptr;
  int result = 0;
  if (address.empty()) {
    result = sd_bus_open_system(&bus);
  } else if ((result = sd_bus_new(&bus)) >= 0) {
    TBus owned(bus);
    if ((result = sd_bus_set_address(bus, address.c_str())) >= 0 &&
        (result = sd_bus_set_bus_client(bus, 1)) >= 0 && (result = sd_bus_start(bus)) >= 0)
      return owned;
    throw EOstrelError(
        fmt::format("Cannot reach logind on the system bus: {}", std::strerror(-result)));
  }
  if (result < 0)
    throw EOstrelError(
        fmt::format("Cannot reach logind on the system bus: {}", std::strerror(-result)));
  return TBus(bus);
}

void Call(sd_bus* bus, const explorer::TLogindCall& call) {
  sd_bus_message* message = nullptr;
  int result = sd_bus_message_new_method_call(bus, &message, kLogindService, kLogindPath,
                                              kLogindManager, call.Method.c_str());
  std::unique_ptr<sd_bus_message, decltype(&sd_bus_message_unref)> owned(message,
                                                                         sd_bus_message_unref);
  for (std::size_t i = 0; result >= 0 && i < call.Arguments.size(); ++i) {
    const auto& argument = call.Arguments[i];
    if (const auto* text = std::get_if<std::string>(&argument))
      result = sd_bus_message_append_basic(message, 's', text->c_str());
    else if (const auto* flag = std::get_if<bool>(&argument)) {
      const int value = *flag ? 1 : 0;
      result = sd_bus_message_append_basic(message, 'b', &value);
    } else {
      const auto number = std::get<std::uint64_t>(argument);
      result = sd_bus_message_append_basic(message, 't', &number);
    }
  }
  if (result < 0)
    throw EOstrelError(
        fmt::format("Cannot build the request {}: {}", call.Method, std::strerror(-result)));
  sd_bus_error error{}; // all null: SD_BUS_ERROR_NULL
  sd_bus_message* reply = nullptr;
  result = sd_bus_call(bus, message, 0, &error, &reply);
  sd_bus_message_unref(reply);
  if (result < 0) {
    const std::string reason = error.message != nullptr ? error.message : std::strerror(-result);
    sd_bus_error_free(&error);
    throw EOstrelError(fmt::format("logind refused {}: {}", call.Method, reason));
  }
}

void RefuseOtherHosts(const std::string& host) {
  if (!host.empty())
    throw EOstrelError(fmt::format("'{}' is not this computer", host));
}

} // namespace

TLocalActions::TLocalActions(std::string busAddress) : FBusAddress(std::move(busAddress)) {}

std::uint32_t TLocalActions::Execute(const std::string& host, const std::string& user,
                                     const std::string& password, const std::string& commandLine) {
  static_cast<void>(user);
  static_cast<void>(password);
  static_cast<void>(commandLine);
  RefuseOtherHosts(host);
  throw EOstrelError("Running a command on this computer is not offered: use a terminal.");
}

void TLocalActions::Shutdown(const std::string& host, const std::string& user,
                             const std::string& password, const os::TShutdownRequest& request) {
  static_cast<void>(user);
  static_cast<void>(password);
  RefuseOtherHosts(host);
  const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const auto calls = explorer::LogindShutdownCalls(request, static_cast<std::uint64_t>(now));
  const auto bus = OpenBus(FBusAddress);
  for (const auto& call : calls)
    Call(bus.get(), call);
}

} // namespace ostrel::platform::linux_os
