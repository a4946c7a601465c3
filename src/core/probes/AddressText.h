#pragma once

#include "core/net/IPv4.h"

#include <string>

namespace ostrel::probes {

// Strict reading of a dotted IPv4 text for input typed by a user, where StrToIPv4's leniency
// (a bad part reads as 0) would probe an address nobody asked for: exactly four decimal parts
// of 0..255, nothing else. True and address set when the text is one.
[[nodiscard]] bool TryParseDottedIPv4(const std::string& text, net::TIPv4& address);

// The same, raising net::EIPv4Error "'%s' is not a valid IPv4 address" when the text is not one.
[[nodiscard]] net::TIPv4 ParseDottedIPv4(const std::string& text);

} // namespace ostrel::probes
