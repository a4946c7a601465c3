#pragma once

#include "core/os/TcpConnector.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace ostrel::probes {

// The time-out, in seconds, the scan gives every port.
inline constexpr int kPortTimeoutSeconds = 5;

// True when a TCP connection to the port was established. A refused port answers at once, a
// silent one after timeoutSeconds; -1 makes a blocking connect. The text is read by StrToIPv4,
// which raises net::EIPv4Error for fewer than four parts; ports outside 1..65535 are closed without
// an attempt.
[[nodiscard]] bool IsPortOpen(const std::string& address, std::int64_t port, int timeoutSeconds,
                              os::ITcpConnector& connector);

// Probes the ports of a list ("139,3389"; items split at commas and blanks, an item that is not
// a non-zero decimal number skipped) all at once, each with kPortTimeoutSeconds, and writes the
// open ones, as written in the list and in list order, joined by ",", to tcpPorts. Once cancel
// (when given) is non-zero the wait ends; ports found open by then stay. True when a port was
// open. Worst case: kPortTimeoutSeconds for the whole list.
bool ProbeTCPPorts(const std::string& address, const std::string& portList, std::string& tcpPorts,
                   os::ITcpConnector& connector, const std::atomic<std::int64_t>* cancel = nullptr);

} // namespace ostrel::probes
