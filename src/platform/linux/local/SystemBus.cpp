#include "platform/linux/local/SystemBus.h"
#include "core/os/StatusCodes.h"

#include <cerrno>
#include <cstring>

namespace ostrel::platform::linux_os {

namespace {

using ostrel::os::kAccessDenied;
constexpr std::uint32_t kTimeout = 1460;
using ostrel::os::kNoSuchService;
constexpr std::uint32_t kServiceDisabled = 1058;
using ostrel::os::kCallFailed;
using ostrel::os::kServerUnavailable;

bool Is(const char* errorName, const char* name) {
  return errorName != nullptr && std::strcmp(errorName, name) == 0;
}

struct TBusErrorHolder {
  sd_bus_error Error{}; // all zero, as SD_BUS_ERROR_NULL (a C compound literal)
  TBusErrorHolder() = default;
  TBusErrorHolder(const TBusErrorHolder&) = delete;
  TBusErrorHolder& operator=(const TBusErrorHolder&) = delete;
  ~TBusErrorHolder() { sd_bus_error_free(&Error); }
};

} // namespace

std::uint32_t StatusOfBusError(const char* errorName, int result) {
  if (Is(errorName, SD_BUS_ERROR_ACCESS_DENIED) ||
      Is(errorName, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED) ||
      Is(errorName, SD_BUS_ERROR_AUTH_FAILED))
    return kAccessDenied;
  if (Is(errorName, SD_BUS_ERROR_NO_REPLY) || Is(errorName, SD_BUS_ERROR_TIMEOUT) ||
      Is(errorName, "org.freedesktop.DBus.Error.TimedOut"))
    return kTimeout;
  if (Is(errorName, "org.freedesktop.systemd1.NoSuchUnit"))
    return kNoSuchService;
  if (Is(errorName, "org.freedesktop.systemd1.UnitMasked"))
    return kServiceDisabled;
  if (Is(errorName, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
      Is(errorName, SD_BUS_ERROR_NAME_HAS_NO_OWNER) || Is(errorName, SD_BUS_ERROR_DISCONNECTED) ||
      Is(errorName, SD_BUS_ERROR_NO_SERVER))
    return kServerUnavailable;
  if (errorName != nullptr)
    return kCallFailed;
  switch (-result) {
  case EACCES:
  case EPERM:
    return kAccessDenied;
  case ETIMEDOUT:
    return kTimeout;
  case ENOENT:
  case ECONNREFUSED:
  case ECONNRESET:
  case ENOTCONN:
  case ESHUTDOWN:
  case EPIPE:
  case ENXIO:
    return kServerUnavailable;
  default:
    return kCallFailed;
  }
}

TSystemBus::TSystemBus(const std::string& address, std::chrono::milliseconds timeout)
    : FDeadline(timeout) {
  int result = 0;
  if (address.empty()) {
    result = sd_bus_open_system(&FBus);
  } else {
    result = sd_bus_new(&FBus);
    if (result >= 0)
      result = sd_bus_set_address(FBus, address.c_str());
    if (result >= 0)
      result = sd_bus_set_bus_client(FBus, 1);
    if (result >= 0)
      result = sd_bus_start(FBus);
  }
  if (result < 0) {
    FStatus = kServerUnavailable;
    if (FBus != nullptr)
      FBus = sd_bus_flush_close_unref(FBus);
  }
}

TSystemBus::~TSystemBus() {
  if (FBus != nullptr)
    sd_bus_flush_close_unref(FBus);
}

std::uint32_t TSystemBus::Call(const char* destination, const char* path, const char* interface,
                               const char* member, const TBusArguments& arguments,
                               TBusMessage& reply) {
  reply.reset();
  if (FStatus != 0)
    return FStatus;
  if (FDeadline.Passed())
    return kTimeout;
  sd_bus_message* raw = nullptr;
  int result = sd_bus_message_new_method_call(FBus, &raw, destination, path, interface, member);
  const TBusMessage call(raw);
  if (result < 0)
    return StatusOfBusError(nullptr, result);
  if (arguments) {
    result = arguments(call.get());
    if (result < 0)
      return StatusOfBusError(nullptr, result);
  }
  const auto waitUsec =
      static_cast<std::uint64_t>(FDeadline.RemainingMs()) * static_cast<std::uint64_t>(1000);
  TBusErrorHolder error;
  sd_bus_message* answer = nullptr;
  result = sd_bus_call(FBus, call.get(), waitUsec, &error.Error, &answer);
  reply.reset(answer);
  if (result < 0) {
    reply.reset();
    const std::uint32_t status = StatusOfBusError(error.Error.name, result);
    // Without a connection no later call can succeed: say so at once instead of waiting again.
    if (status == kServerUnavailable && !sd_bus_is_open(FBus))
      FStatus = status;
    return status;
  }
  return 0;
}

std::uint32_t TSystemBus::GetProperty(const char* destination, const std::string& path,
                                      const char* interface, const char* name,
                                      const char* signature, TBusMessage& reply) {
  const std::uint32_t status = Call(
      destination, path.c_str(), "org.freedesktop.DBus.Properties", "Get",
      [&](sd_bus_message* call) { return sd_bus_message_append(call, "ss", interface, name); },
      reply);
  if (status != 0)
    return status;
  if (sd_bus_message_enter_container(reply.get(), SD_BUS_TYPE_VARIANT, signature) <= 0) {
    reply.reset();
    return kCallFailed;
  }
  return 0;
}

bool ReadBusString(sd_bus_message* message, std::string& value) {
  const char* text = nullptr;
  if (sd_bus_message_read_basic(message, SD_BUS_TYPE_STRING, &text) <= 0 || text == nullptr)
    return false;
  value = text;
  return true;
}

} // namespace ostrel::platform::linux_os
