#pragma once

#include <string>

namespace ostrel::gui {

// This machine's name as the system reports it, in upper case.
[[nodiscard]] std::string LocalComputerName();
// Whether a host text names this machine: its name (ignoring case, with or without the domain
// part) or one of its own IPv4 addresses, loopback included. Reads local tables only.
[[nodiscard]] bool IsLocalHost(const std::string& host);

} // namespace ostrel::gui
