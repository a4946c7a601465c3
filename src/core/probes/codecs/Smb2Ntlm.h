#pragma once

#include "core/os/SmbOsProbe.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ostrel::probes {

// The unauthenticated start of an SMB2 session: NEGOTIATE, then SESSION_SETUP with an NTLMSSP
// NEGOTIATE message, whose answer carries the server's NTLMSSP CHALLENGE. Every message on the
// wire is framed by the 4-byte direct-TCP header (a zero byte and a 24-bit big-endian length).

inline constexpr std::size_t kSmb2FrameHeaderSize = 4;
inline constexpr std::size_t kSmb2HeaderSize = 64;
// The largest message the probe reads; a NEGOTIATE or SESSION_SETUP answer is far smaller.
inline constexpr std::size_t kSmb2MaxFrame = 64 * 1024;

inline constexpr std::uint32_t kStatusSuccess = 0;
inline constexpr std::uint32_t kStatusMoreProcessingRequired = 0xC0000016;

// The SMB2 NEGOTIATE request (message id 0) offering dialects 2.0.2, 2.1, 3.0 and 3.0.2,
// with its frame header.
[[nodiscard]] std::vector<std::uint8_t> EncodeSmb2Negotiate();

// The SESSION_SETUP request (message id 1) carrying an NTLMSSP NEGOTIATE message wrapped in a
// SPNEGO NegTokenInit, with its frame header.
[[nodiscard]] std::vector<std::uint8_t> EncodeSmb2SessionSetup();

// The length of the message that follows a frame header; empty when `header` is shorter than
// 4 bytes, its first byte is not 0, or the length exceeds kSmb2MaxFrame.
[[nodiscard]] std::optional<std::size_t>
DecodeSmb2FrameLength(std::span<const std::uint8_t> header);

// The dialect of a successful NEGOTIATE answer (the message after the frame header); empty
// when it is not an SMB2 NEGOTIATE response with status 0 or is cut short.
[[nodiscard]] std::optional<std::uint16_t>
DecodeSmb2NegotiateResponse(std::span<const std::uint8_t> message);

// The security blob of a SESSION_SETUP answer with status STATUS_MORE_PROCESSING_REQUIRED;
// empty for any other message or when the blob lies outside the message.
[[nodiscard]] std::optional<std::span<const std::uint8_t>>
DecodeSmb2SessionSetupBlob(std::span<const std::uint8_t> message);

// Reads the first NTLMSSP CHALLENGE message found in a security blob (raw or inside SPNEGO):
// the version and the names of its target information. Empty when there is no challenge, it
// has no version (NTLMSSP_NEGOTIATE_VERSION clear) or a field lies outside the blob. Names
// are UTF-8; an AV pair that runs past the target information ends the list.
[[nodiscard]] std::optional<os::TSmbOsInfo> DecodeNtlmChallenge(std::span<const std::uint8_t> blob);

} // namespace ostrel::probes
