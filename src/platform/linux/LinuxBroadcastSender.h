#pragma once

#include "core/os/RemoteActions.h"

namespace ostrel::platform::linux_os {

// One UDP socket per call with broadcasting allowed; bound to the named interface
// (SO_BINDTODEVICE, which needs CAP_NET_RAW) when one is given, so that the limited broadcast
// 255.255.255.255 leaves through that interface instead of the default route's. Every address
// is checked before anything is sent; every address is tried, and the first failure is raised
// after the others were sent.
class TLinuxBroadcastSender final : public os::IBroadcastSender {
public:
  void Send(const std::vector<std::uint8_t>& payload, const std::vector<std::string>& addresses,
            std::uint16_t port, const std::string& interfaceName) override;
};

} // namespace ostrel::platform::linux_os
