#pragma once

#include "core/os/Resolver.h"

namespace ostrel::platform::linux_os {

// getaddrinfo/getnameinfo (thread-safe in glibc). Waits as long as the system resolver does.
class TLinuxResolver final : public os::IResolver {
public:
  std::vector<os::TResolvedAddress> ResolveName(const std::string& name,
                                                os::TAddressFamily family) override;
  std::string NameOfAddress(const os::TResolvedAddress& address, bool nameRequired) override;
};

} // namespace ostrel::platform::linux_os
