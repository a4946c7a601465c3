#pragma once

#include "core/os/NodeStatusTransport.h"
#include "core/os/Resolver.h"
#include "core/probes/codecs/NodeStatus.h"

#include <array>
#include <cstdint>
#include <string>

namespace ostrel::probes {

// What a node-status answer says about a host; each field empty when not found.
struct TNetBIOSInfo {
  std::string MachineName;
  std::string Domain;
  std::string User;
  std::string MAC; // "00-00-00-00-00-00" when the host reports no unit address
};

// "00-1A-2B-3C-4D-5E" for the six unit-address bytes (the zero address is kept).
[[nodiscard]] std::string FormatNetBIOSMAC(const std::array<std::uint8_t, 6>& bytes);

// Asks a host for its adapter status. The text is a dotted address, a host name (resolved to
// its first IPv4 address) or empty for this machine. RevMajor 0 when nobody answered. Waits at
// most the transport's bound (plus the resolver's for a name).
[[nodiscard]] TAdapterStatus GetNetBIOSAdapterStatus(const std::string& target,
                                                     os::INodeStatusTransport& transport,
                                                     os::IResolver& resolver);

// Machine name (first registered unique name), domain (first group name), user (first unique
// name that is not registered and differs from both; failing that, the first unique messenger
// name, suffix 0x03, that differs from both) and MAC of the answer. Control bytes left
// inside a name are written as "\xNN" so that no name can steer a terminal or a grid.
[[nodiscard]] TNetBIOSInfo GetNetBIOSInfo(const std::string& target,
                                          os::INodeStatusTransport& transport,
                                          os::IResolver& resolver);

// The rules above applied to an answer already received.
[[nodiscard]] TNetBIOSInfo ReadNetBIOSInfo(const TAdapterStatus& status);

// The display text of one 16-byte name: up to the first two zero bytes, suffix included when
// not zero, trimmed of blanks and control bytes, converted from code page 850, control bytes
// inside escaped.
[[nodiscard]] std::string NetBIOSNameToStr(const std::array<std::uint8_t, 16>& name);

} // namespace ostrel::probes
