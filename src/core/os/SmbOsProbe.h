#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::os {

// What a host says about itself without credentials: the version and names of the NTLM
// challenge it sends in an SMB2 session setup.
struct TSmbOsInfo {
  std::uint8_t Major = 0;
  std::uint8_t Minor = 0;
  std::uint16_t Build = 0;
  std::string NetBIOSComputer;
  std::string NetBIOSDomain;
  std::string DnsComputer;
  std::string DnsDomain;
  std::string DnsTree;
};

// Thread-safe; each call blocks at most the backend's deadline.
class ISmbOsProbe {
public:
  virtual ~ISmbOsProbe() = default;
  // `host` is a dotted address or a name; empty when the host does not speak SMB2 or sends no
  // challenge with a version.
  virtual std::optional<TSmbOsInfo> Probe(const std::string& host) = 0;
};

} // namespace ostrel::os
