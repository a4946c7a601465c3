#include "platform/linux/wsman/WsmanSealing.h"

#include "core/os/Wmi.h"
#include "core/settings/SameText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>

namespace ostrel::platform::linux_os {

namespace {

constexpr std::string_view kBoundary = "--Encrypted Boundary";
constexpr std::string_view kOctetStream = "application/octet-stream";

[[noreturn]] void Bad(const std::string& what) {
  throw os::EWmiError("the encrypted answer is malformed: " + what);
}

// Reads the header lines of one part from `at` (just after a boundary line) up to the blank-free
// start of its content: lines begin with a tab or a letter and end with CR LF. Returns the lines,
// lower-cased, and moves `at` past them.
std::vector<std::string> PartHeaders(std::string_view body, std::size_t& at, bool stopAtOctets) {
  std::vector<std::string> lines;
  while (at < body.size() && lines.size() < 8) {
    if (body.substr(at).starts_with(kBoundary))
      break;
    const std::size_t end = body.find("\r\n", at);
    if (end == std::string_view::npos)
      Bad("a part header has no line end");
    std::string line = settings::AsciiLowerText(body.substr(at, end - at));
    line.erase(0, line.find_first_not_of(" \t"));
    at = end + 2;
    const bool octets =
        line.starts_with("content-type:") && line.find(kOctetStream) != std::string::npos;
    if (!line.empty())
      lines.push_back(std::move(line));
    if (octets && stopAtOctets)
      break;
  }
  return lines;
}

} // namespace

std::string SealedContentType(std::string_view protocol, bool multi) {
  return std::string(multi ? "multipart/x-multi-encrypted" : "multipart/encrypted") +
         ";protocol=\"" + std::string(protocol) + "\";boundary=\"Encrypted Boundary\"";
}

std::string BuildSealedBody(std::string_view protocol, const std::vector<TSealedPart>& parts) {
  std::string body;
  for (const auto& part : parts) {
    const auto length = static_cast<std::uint32_t>(part.Header.size());
    body += std::string(kBoundary) + "\r\n\tContent-Type: " + std::string(protocol) +
            "\r\n\tOriginalContent: type=application/soap+xml;charset=UTF-8;Length=" +
            std::to_string(part.OriginalLength) + "\r\n" + std::string(kBoundary) +
            "\r\n\tContent-Type: application/octet-stream\r\n";
    for (int shift = 0; shift < 32; shift += 8)
      body += static_cast<char>((length >> static_cast<unsigned>(shift)) & 0xFFU);
    body += part.Header;
    body += part.Sealed;
  }
  body += std::string(kBoundary) + "--\r\n";
  return body;
}

bool IsSealedContentType(std::string_view contentType) {
  const std::string type = settings::AsciiLowerText(contentType);
  return (type.starts_with("multipart/encrypted") ||
          type.starts_with("multipart/x-multi-encrypted")) &&
         (type.find(settings::AsciiLowerText(kSpnegoEncrypted)) != std::string::npos ||
          type.find(settings::AsciiLowerText(kKerberosEncrypted)) != std::string::npos);
}

std::vector<TSealedPart> ParseSealedBody(std::string_view contentType, std::string_view body,
                                         std::size_t maxLength) {
  if (!IsSealedContentType(contentType))
    Bad("its content type is '" + std::string(contentType.substr(0, 120)) + "'");
  std::vector<TSealedPart> parts;
  std::size_t at = 0;
  std::size_t total = 0;
  while (true) {
    if (!body.substr(at).starts_with(kBoundary))
      Bad("a boundary is missing at byte " + std::to_string(at));
    at += kBoundary.size();
    if (body.substr(at).starts_with("--"))
      break; // the closing boundary
    if (!body.substr(at).starts_with("\r\n"))
      Bad("a boundary line does not end");
    at += 2;
    TSealedPart part;
    bool hasLength = false;
    for (const auto& line : PartHeaders(body, at, false)) {
      const std::size_t length = line.find("length=");
      if (!line.starts_with("originalcontent:") || length == std::string::npos)
        continue;
      const char* first = line.data() + length + 7;
      const char* last = line.data() + line.size();
      const auto [end, error] = std::from_chars(first, last, part.OriginalLength);
      hasLength = error == std::errc() && (end == last || *end == ';');
    }
    if (!hasLength)
      Bad("a part states no original length");
    total += part.OriginalLength;
    if (part.OriginalLength > maxLength || total > maxLength)
      Bad("it states more than " + std::to_string(maxLength) + " bytes");
    if (!body.substr(at).starts_with(kBoundary))
      Bad("the sealed part is missing");
    at += kBoundary.size();
    if (!body.substr(at).starts_with("\r\n"))
      Bad("a boundary line does not end");
    at += 2;
    const auto headers = PartHeaders(body, at, true);
    if (headers.empty() || !headers.back().starts_with("content-type:") ||
        headers.back().find(kOctetStream) == std::string::npos)
      Bad("the sealed part is not an octet stream");
    if (body.size() - at < 4)
      Bad("the sealed part ends before its header length");
    std::uint32_t headerLength = 0;
    for (unsigned i = 0; i < 4; ++i)
      headerLength |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[at + i]))
                      << (8U * i);
    at += 4;
    if (headerLength > body.size() - at)
      Bad("the signature length " + std::to_string(headerLength) + " exceeds the body");
    part.Header = std::string(body.substr(at, headerLength));
    at += headerLength;
    // The sealed bytes are at least as long as the original; a boundary among them before that
    // point is data, not the end.
    if (part.OriginalLength > body.size() - at)
      Bad("the sealed part is shorter than its original length");
    const std::size_t end = body.find(kBoundary, at + part.OriginalLength);
    if (end == std::string_view::npos)
      Bad("the sealed part has no closing boundary");
    part.Sealed = std::string(body.substr(at, end - at));
    at = end;
    parts.push_back(std::move(part));
  }
  if (parts.empty())
    Bad("it holds no sealed part");
  return parts;
}

namespace {
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

std::string Base64Encode(std::string_view bytes) {
  const auto byte = [&](std::size_t i) -> unsigned {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0U;
  };
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned value = (byte(i) << 16U) | (byte(i + 1) << 8U) | byte(i + 2);
    out += kAlphabet[(value >> 18U) & 63U];
    out += kAlphabet[(value >> 12U) & 63U];
    out += i + 1 < bytes.size() ? kAlphabet[(value >> 6U) & 63U] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[value & 63U] : '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0)
    return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    unsigned value = 0;
    int padding = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      const std::size_t digit = kAlphabet.find(c);
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        ++padding;
      } else if (digit == std::string_view::npos || padding > 0) {
        return std::nullopt;
      }
      value = (value << 6U) | (digit == std::string_view::npos ? 0U : static_cast<unsigned>(digit));
    }
    out += static_cast<char>((value >> 16U) & 0xFFU);
    if (padding < 2)
      out += static_cast<char>((value >> 8U) & 0xFFU);
    if (padding < 1)
      out += static_cast<char>(value & 0xFFU);
  }
  return out;
}

} // namespace ostrel::platform::linux_os
