#pragma once

#include "core/net/IPv4.h"

#include <string>

namespace ostrel::probes {

// Dotted text of an address, "192.168.1.10".
[[nodiscard]] std::string DottedIPv4(net::TIPv4 address);

// Reads a dotted IPv4 text; raises EOstrelError "'%s' is not a valid IPv4 address" when the
// text is not four decimal parts of 0..255.
[[nodiscard]] net::TIPv4 ParseDottedIPv4(const std::string& text);

// True when text reads as a dotted IPv4 address (stored in address).
[[nodiscard]] bool TryParseDottedIPv4(const std::string& text, net::TIPv4& address);

} // namespace ostrel::probes
