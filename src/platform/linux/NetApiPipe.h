#pragma once

#include "platform/linux/Deadline.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace ostrel::platform::linux_os {

// Frame I/O of the helper protocol (NetApiProtocol.h) on a pipe, each bounded by a deadline.

// Writes the message as one frame; false when it cannot be encoded, the pipe is closed or the
// deadline passes first.
bool WriteHelperMessage(int fd, const nlohmann::json& message, const TDeadline& deadline);

// Reads one frame; empty at end of file, on a bad frame or when the deadline passes first.
std::optional<nlohmann::json> ReadHelperMessage(int fd, const TDeadline& deadline);

} // namespace ostrel::platform::linux_os
