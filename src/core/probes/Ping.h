#pragma once

#include "core/net/IPv4.h"
#include "core/os/IcmpEcho.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace ostrel::probes {

// The echo payload every probe sends (32 bytes, no terminator).
inline constexpr std::string_view kIcmpPayload = "1234567890ABCDEFGHIJKLMNOPQRSTUV";

// Told once when neither ping sockets nor raw sockets are allowed.
inline constexpr std::string_view kIcmpUnavailableMessage =
    "ICMP echo (ping) is not permitted for this user, so hosts cannot be pinged and ping times "
    "stay empty. To enable it, either allow ping sockets for your group with\n"
    "  sudo sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n"
    "or give the program raw-socket rights with\n"
    "  sudo setcap cap_net_raw+ep PATH-TO-THE-PROGRAM";

// Mean round trip in milliseconds (0 or more) over the attempts that were answered, rounded
// half to even, or -1 when none was answered or ICMP is unavailable. retries 0 counts as 1.
// Attempts run one after another without a pause, so a silent host costs tries x timeoutMs. Once
// `cancel` (may be null) is non-zero the waiting attempt ends and no further one starts; what was
// answered before still counts.
[[nodiscard]] std::int32_t PingHost(net::TIPv4 address, std::uint8_t ttl, std::uint8_t retries,
                                    std::uint32_t timeoutMs, os::IIcmpEcho& icmp,
                                    const os::TCancelCounter* cancel = nullptr);

// The mean of `sum` over `count` answered attempts, rounded half to even; -1 when count is 0.
[[nodiscard]] std::int32_t MeanRoundTrip(std::uint64_t sum, std::uint64_t count);

// Remembers whether the ICMP permission message was shown, so a program says it only once.
class TIcmpPermissionNotice {
public:
  // True the first time it is called for an unavailable backend, false afterwards.
  [[nodiscard]] bool ShouldTell(const os::IIcmpEcho& icmp) {
    return !icmp.IsAvailable() && !FTold.exchange(true);
  }

private:
  std::atomic<bool> FTold{false};
};

} // namespace ostrel::probes
