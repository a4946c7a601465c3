#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::platform::linux_os {

// The framing of WS-Management message encryption over HTTP: the SOAP body sealed by the
// security context of the connection, in a multipart body whose parts are separated by
// "--Encrypted Boundary". Pure text and bytes, no I/O.

inline constexpr std::string_view kSpnegoEncrypted = "application/HTTP-SPNEGO-session-encrypted";
inline constexpr std::string_view kKerberosEncrypted =
    "application/HTTP-Kerberos-session-encrypted";
// Bodies larger than this go as several sealed chunks (multipart/x-multi-encrypted).
inline constexpr std::size_t kSealedChunk = 16384;

// One sealed message: the wrap header (signature) and the sealed bytes of a plain text of
// OriginalLength bytes.
struct TSealedPart {
  std::size_t OriginalLength = 0;
  std::string Header;
  std::string Sealed;
};

// The Content-Type of an encrypted body of that protocol, one part or several.
[[nodiscard]] std::string SealedContentType(std::string_view protocol, bool multi);

// The body that carries the parts: for each, the part naming the protocol and the original
// content's type and length, then the octet-stream part with the header's length (4 bytes, little
// endian), the header and the sealed bytes; the closing boundary last.
[[nodiscard]] std::string BuildSealedBody(std::string_view protocol,
                                          const std::vector<TSealedPart>& parts);

// Whether a Content-Type names an encrypted body (either protocol, one part or several).
[[nodiscard]] bool IsSealedContentType(std::string_view contentType);

// The parts of an encrypted body, in order. Raises os::EWmiError, naming what is wrong, for a
// body that is not of that form or states an original length above maxLength.
[[nodiscard]] std::vector<TSealedPart>
ParseSealedBody(std::string_view contentType, std::string_view body, std::size_t maxLength);

// Base64 of the authentication tokens in HTTP headers (RFC 4648 alphabet, padded).
[[nodiscard]] std::string Base64Encode(std::string_view bytes);
// The bytes of a Base64 text; nullopt for a text with other characters or a wrong length.
[[nodiscard]] std::optional<std::string> Base64Decode(std::string_view text);

} // namespace ostrel::platform::linux_os
