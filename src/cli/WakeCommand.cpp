#include "cli/WakeCommand.h"

#include "cli/PlainText.h"
#include "core/Error.h"
#include "core/explorer/WakeOnLan.h"
#include "platform/linux/DeepBackends.h"
#include "platform/linux/ExplorerBackends.h"
#include "platform/linux/LinuxNetworkSource.h"

#include <arpa/inet.h>

#include <algorithm>
#include <ostream>

namespace ostrel::cli {

namespace {

std::string JoinAddresses(const std::vector<std::string>& addresses) {
  std::string list;
  for (const auto& address : addresses)
    list += (list.empty() ? "" : ", ") + address;
  return list;
}

} // namespace

int RunWakeWith(const TArgs& args, TCliContext& context, os::IBroadcastSender* sender,
                os::INetworkSource& network) {
  const auto fail = [&context](const std::string& message) {
    context.Err << "ostrel-cli wake: " << message << "\n";
    return kExitBadInput;
  };
  std::string mac;
  std::string interfaceName;
  std::vector<std::string> addresses;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if ((arg == "--interface" || arg == "-i" || arg == "--address") && i + 1 < args.size()) {
      const std::string& value = args[++i];
      if (arg == "--address") {
        in_addr parsed{};
        if (::inet_pton(AF_INET, value.c_str(), &parsed) != 1)
          return fail("'" + PrintableText(value) + "' is not an IPv4 address");
        addresses.push_back(value);
      } else {
        interfaceName = value;
      }
    } else if (arg.starts_with("-")) {
      return fail("unexpected argument '" + PrintableText(arg) + "'");
    } else if (mac.empty()) {
      mac = arg;
    } else {
      return fail("expected one MAC address");
    }
  }
  const auto packet = explorer::MagicPacket(mac);
  if (!packet)
    return fail("expected a MAC address of 12 hexadecimal digits, such as 00-11-22-33-44-55");
  if (!interfaceName.empty()) {
    const auto snapshot = network.ReadNetwork();
    const auto link = std::ranges::find(snapshot.Links, interfaceName, &os::TOsLink::Name);
    if (link == snapshot.Links.end())
      return fail("there is no network interface '" + PrintableText(interfaceName) + "'");
    if (addresses.empty()) {
      addresses.emplace_back(explorer::kLimitedBroadcast);
      for (auto& address : explorer::DirectedBroadcastsOfLink(snapshot, link->Index))
        addresses.push_back(std::move(address));
    }
  }
  if (sender == nullptr) {
    context.Err << "ostrel-cli wake: Wake on LAN FAILED: this build cannot send broadcasts\n";
    return kExitNothingFound;
  }
  const auto sends = explorer::SendWakePacket(*sender, network, *packet, addresses, interfaceName);
  const bool sent = std::ranges::any_of(
      sends, [](const explorer::TWakeSend& send) { return send.Error.empty(); });
  if (!sent && sends.size() == 1) {
    context.Err << "ostrel-cli wake: Wake on LAN FAILED: " << PrintableText(sends.front().Error)
                << "\n";
    return kExitNothingFound;
  }
  for (const auto& send : sends) {
    const std::string where =
        JoinAddresses(send.Addresses) + " port " + std::to_string(explorer::kWakeOnLanPort) +
        (send.Interface.empty() ? "" : " on " + PrintableText(send.Interface));
    if (send.Error.empty())
      context.Err << "sent to " << where << "\n";
    else
      context.Err << "not sent to " << where << ": " << PrintableText(send.Error) << "\n";
  }
  if (!sent) {
    context.Err << "ostrel-cli wake: Wake on LAN FAILED: no interface could send it\n";
    return kExitNothingFound;
  }
  context.Out << "Magic packet sent.\n";
  return kExitOk;
}

int RunWakeCommand(const TArgs& args, TCliContext& context) {
  const auto deep = platform::linux_os::MakeDeepBackends();
  const auto backends = platform::linux_os::MakeExplorerBackends(*deep);
  platform::linux_os::TLinuxNetworkSource network;
  return RunWakeWith(args, context, backends->Broadcast.get(), network);
}

} // namespace ostrel::cli
