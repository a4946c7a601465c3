#pragma once

#include "core/os/ArpRequester.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ostrel::platform::linux_os {

// ARP requests with an AF_PACKET socket on the interface of the kernel's route to the address.
// Two attempts of 400 ms each: at most 800 ms of waiting for answers, plus a netlink route query
// bounded by 200 ms that normally answers at once, so at most 1 s in all. Two attempts ride out
// one lost request; 400 ms is far above a LAN round trip yet keeps a scan of silent addresses
// moving. Addresses behind a gateway, on a non-Ethernet interface or of this machine get
// NoAnswer without a request; without CAP_NET_RAW the answer is Unavailable.
class TLinuxArpRequester final : public os::IArpRequester {
public:
  static constexpr int kAttempts = 2;
  static constexpr std::chrono::milliseconds kAttemptTimeout{400};

  os::TArpAnswer Request(net::TIPv4 address) override;
};

// An ARP request (Ethernet, IPv4) from sender to target.
[[nodiscard]] std::vector<std::uint8_t> BuildArpRequest(std::span<const std::uint8_t, 6> senderMac,
                                                        net::TIPv4 sender, net::TIPv4 target);

// The sender's hardware address when the packet is an ARP reply from target; empty otherwise.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
ParseArpReply(std::span<const std::uint8_t> packet, net::TIPv4 target);

} // namespace ostrel::platform::linux_os
