#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ostrel::platform::linux_os {

// The pipe protocol between TLinuxNetApi and ostrel-netapi-helper. Each message is a frame: a
// 4-byte big-endian length, then that many bytes of one JSON object. A request names its call
// in "op" and carries the call's arguments ("server", "level", ...) and, when the host has
// credentials, "user", "domain" and "password"; the answer holds "status" (0 or a Windows
// status code) and, on success, the call's fields in "info" (or the rows of an enumeration in
// "entries"). New calls add ops and fields; a helper answers an op it does not know with
// status 50 (not supported).
//
// The helper reads requests on descriptor 3 and writes answers on descriptor 4: its standard
// output and error belong to the library it runs, which prints there.

inline constexpr int kHelperRequestFd = 3;
inline constexpr int kHelperAnswerFd = 4;
inline constexpr std::size_t kHelperFrameHeaderSize = 4;
inline constexpr std::size_t kMaxHelperFrame = 4 * 1024 * 1024;

// The frame of a message; empty when the JSON cannot be written (a text that is not UTF-8)
// or is larger than kMaxHelperFrame.
[[nodiscard]] std::optional<std::string> EncodeHelperFrame(const nlohmann::json& message);

// The length a frame header announces; empty when it exceeds kMaxHelperFrame.
[[nodiscard]] std::optional<std::size_t>
DecodeHelperFrameLength(std::span<const std::uint8_t, kHelperFrameHeaderSize> header);

// The JSON object of a frame's body; empty when it is not one.
[[nodiscard]] std::optional<nlohmann::json> DecodeHelperMessage(std::string_view body);

} // namespace ostrel::platform::linux_os
