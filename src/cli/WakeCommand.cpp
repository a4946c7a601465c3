#include "cli/WakeCommand.h"

#include "cli/PlainText.h"
#include "core/Error.h"
#include "core/explorer/WakeOnLan.h"
#include "core/net/IPv4.h"
#include "platform/linux/DeepBackends.h"
#include "platform/linux/ExplorerBackends.h"
#include "platform/linux/LinuxNetworkSource.h"

#include <arpa/inet.h>

#include <algorithm>
#include <ostream>

namespace ostrel::cli {

namespace {

constexpr const char* kLimitedBroadcast = "255.255.255.255";

// The directed broadcast address of every IPv4 network on the link (none for /31 and /32).
std::vector<std::string> DirectedBroadcasts(const os::TOsNetworkSnapshot& snapshot,
                                            std::uint32_t link) {
  std::vector<std::string> addresses;
  for (const auto& address : snapshot.Addresses) {
    if (address.InterfaceIndex != link || address.IPv6 || address.Bytes.size() != 4 ||
        address.PrefixLength >= 31)
      continue;
    std::uint32_t value = 0;
    for (const std::uint8_t byte : address.Bytes)
      value = (value << 8) | byte;
    const std::uint32_t hostBits =
        address.PrefixLength == 0 ? 0xFFFFFFFFU : (1U << (32 - address.PrefixLength)) - 1;
    const std::string text = net::IPv4ToStr(net::TIPv4{value | hostBits});
    if (std::ranges::find(addresses, text) == addresses.end())
      addresses.push_back(text);
  }
  return addresses;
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
      addresses.emplace_back(kLimitedBroadcast);
      for (auto& address : DirectedBroadcasts(snapshot, link->Index))
        addresses.push_back(std::move(address));
    }
  }
  if (addresses.empty())
    addresses.emplace_back(kLimitedBroadcast);
  if (sender == nullptr) {
    context.Err << "ostrel-cli wake: Wake on LAN FAILED: this build cannot send broadcasts\n";
    return kExitNothingFound;
  }
  try {
    sender->Send(*packet, addresses, explorer::kWakeOnLanPort, interfaceName);
  } catch (const EOstrelError& error) {
    context.Err << "ostrel-cli wake: Wake on LAN FAILED: " << PrintableText(error.what()) << "\n";
    return kExitNothingFound;
  }
  context.Out << "Magic packet sent.\n";
  std::string list;
  for (const auto& address : addresses)
    list += (list.empty() ? "" : ", ") + address;
  context.Err << "sent to " << list << " port " << explorer::kWakeOnLanPort << "\n";
  return kExitOk;
}

int RunWakeCommand(const TArgs& args, TCliContext& context) {
  const auto deep = platform::linux_os::MakeDeepBackends();
  const auto backends = platform::linux_os::MakeExplorerBackends(*deep);
  platform::linux_os::TLinuxNetworkSource network;
  return RunWakeWith(args, context, backends->Broadcast.get(), network);
}

} // namespace ostrel::cli
