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

// Probes the ports of a stored port list ("139,3389", "22,8000-8100"; read by
// ReadStoredPortList, which skips items that do not read) in one ITcpConnector::ProbePorts call,
// so that their waits overlap: a silent port waits kPortTimeoutSeconds at most, less once the
// host's round trip is known (roundTripMs, or the first answering port). Writes the open ones in
// list order, joined by ",", to tcpPorts: a single port as written in the list, the ports of a
// range in decimal. Once cancel (when given) is non-zero the wait ends; ports found open by then
// stay. True when a port was open.
bool ProbeTCPPorts(const std::string& address, const std::string& portList, std::string& tcpPorts,
                   os::ITcpConnector& connector, const std::atomic<std::int64_t>* cancel = nullptr,
                   std::int64_t roundTripMs = -1);

} // namespace ostrel::probes
