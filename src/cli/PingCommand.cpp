#include "cli/ProbeCommands.h"
#include "platform/linux/ProbeBackends.h"

#include "core/probes/AddressText.h"
#include "core/probes/Ping.h"

#include <ostream>
#include <string>

namespace ostrel::cli {

namespace {

// A whole decimal number within [low, high], or -1.
long ReadNumber(const std::string& text, long low, long high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const long value = std::stol(text);
  return value >= low && value <= high ? value : -1;
}

} // namespace

int RunPingCommand(const TArgs& args, TCliContext& context) {
  if (args.empty() || args.size() > 3) {
    context.Err << "ostrel-cli ping: expected ADDR [RETRIES [TIMEOUT_MS]]\n";
    return kExitBadInput;
  }
  const net::TIPv4 address = probes::ParseDottedIPv4(args[0]);
  const long retries = args.size() > 1 ? ReadNumber(args[1], 0, 255) : 1;
  const long timeout = args.size() > 2 ? ReadNumber(args[2], 1, 60000) : 1000;
  if (retries < 0 || timeout < 0) {
    context.Err << "ostrel-cli ping: RETRIES must be 0 to 255 and TIMEOUT_MS 1 to 60000\n";
    return kExitBadInput;
  }
  auto backends = platform::linux_os::MakeProbeBackends();
  probes::TIcmpPermissionNotice notice;
  if (notice.ShouldTell(*backends.Icmp))
    context.Err << probes::kIcmpUnavailableMessage << "\n";
  const std::int32_t time = probes::PingHost(address, 128, static_cast<std::uint8_t>(retries),
                                             static_cast<std::uint32_t>(timeout), *backends.Icmp);
  context.Out << "PingTime=" << time << "\n";
  return time >= 0 ? kExitOk : kExitNothingFound;
}

} // namespace ostrel::cli
