#pragma once

#include "core/os/StreamExchange.h"

namespace ostrel::platform::linux_os {

// The exchange over a non-blocking TCP socket: the host name resolved with getaddrinfo, each
// address tried in turn within the connect time-out.
class TLinuxStreamExchange final : public os::IStreamExchange {
public:
  os::TStreamExchangeAnswer Exchange(const std::string& host, std::uint16_t port,
                                     const std::string& request,
                                     const os::TStreamExchangeLimits& limits) override;
};

} // namespace ostrel::platform::linux_os
