#pragma once

#include "core/os/Resolver.h"
#include "core/os/SmbOsProbe.h"

#include <chrono>
#include <cstdint>

namespace ostrel::platform::linux_os {

// Reads the NTLM challenge of an SMB2 session setup over TCP 445: connect, NEGOTIATE,
// SESSION_SETUP with an NTLMSSP NEGOTIATE, then the answer's challenge; the connection is
// closed before the session is authenticated. The whole exchange, connect included, ends by
// the deadline. A name is resolved first with the resolver (whose own time-outs apply).
class TLinuxSmbOsProbe final : public os::ISmbOsProbe {
public:
  static constexpr auto kDefaultDeadline = std::chrono::milliseconds(5000);

  explicit TLinuxSmbOsProbe(os::IResolver& resolver,
                            std::chrono::milliseconds deadline = kDefaultDeadline,
                            std::uint16_t port = 445)
      : FResolver(resolver), FDeadline(deadline), FPort(port) {}

  std::optional<os::TSmbOsInfo> Probe(const std::string& host) override;

private:
  os::IResolver& FResolver;
  std::chrono::milliseconds FDeadline;
  std::uint16_t FPort;
};

} // namespace ostrel::platform::linux_os
