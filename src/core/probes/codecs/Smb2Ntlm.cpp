#include "core/probes/codecs/Smb2Ntlm.h"

#include "core/text/Utf8.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ostrel::probes {

namespace {

constexpr std::uint16_t kCommandNegotiate = 0x0000;
constexpr std::uint16_t kCommandSessionSetup = 0x0001;
constexpr std::uint32_t kFlagServerToRedirector = 0x00000001;
constexpr std::array<std::uint16_t, 4> kDialects = {0x0202, 0x0210, 0x0300, 0x0302};
constexpr std::uint16_t kSigningEnabled = 0x0001;

constexpr std::array<std::uint8_t, 8> kNtlmSignature = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};
constexpr std::uint32_t kNtlmNegotiateMessage = 1;
constexpr std::uint32_t kNtlmChallengeMessage = 2;
constexpr std::uint32_t kNtlmNegotiateVersion = 0x02000000;
// Unicode, OEM, request target, sign, NTLM, always sign, extended session security, version,
// 128-bit, key exchange, 56-bit: what Windows clients send.
constexpr std::uint32_t kNtlmClientFlags = 0xE2088217;
constexpr std::size_t kNtlmChallengeFixedSize = 56; // through the Version field

// Attribute ids of the target information.
constexpr std::uint16_t kAvEol = 0;
constexpr std::uint16_t kAvNbComputerName = 1;
constexpr std::uint16_t kAvNbDomainName = 2;
constexpr std::uint16_t kAvDnsComputerName = 3;
constexpr std::uint16_t kAvDnsDomainName = 4;
constexpr std::uint16_t kAvDnsTreeName = 5;

class TWriter {
public:
  void U8(std::uint8_t value) { FBytes.push_back(value); }
  void U16(std::uint16_t value) {
    U8(static_cast<std::uint8_t>(value));
    U8(static_cast<std::uint8_t>(value >> 8));
  }
  void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value));
    U16(static_cast<std::uint16_t>(value >> 16));
  }
  void U64(std::uint64_t value) {
    U32(static_cast<std::uint32_t>(value));
    U32(static_cast<std::uint32_t>(value >> 32));
  }
  void Bytes(std::span<const std::uint8_t> bytes) {
    FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
  }
  void Zeros(std::size_t count) { FBytes.insert(FBytes.end(), count, 0); }
  [[nodiscard]] std::size_t Size() const { return FBytes.size(); }
  std::vector<std::uint8_t> Take() { return std::move(FBytes); }

private:
  std::vector<std::uint8_t> FBytes;
};

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(ReadU16(bytes, at)) |
         (static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16);
}

void WriteSmb2Header(TWriter& out, std::uint16_t command, std::uint64_t messageId) {
  out.Bytes(std::array<std::uint8_t, 4>{0xFE, 'S', 'M', 'B'});
  out.U16(kSmb2HeaderSize);
  out.U16(0); // credit charge
  out.U32(0); // status
  out.U16(command);
  out.U16(1); // credits requested
  out.U32(0); // flags
  out.U32(0); // next command
  out.U64(messageId);
  out.U32(0);    // process id
  out.U32(0);    // tree id
  out.U64(0);    // session id
  out.Zeros(16); // signature
}

std::vector<std::uint8_t> Framed(std::vector<std::uint8_t> message) {
  const auto length = message.size();
  std::vector<std::uint8_t> framed = {0, static_cast<std::uint8_t>(length >> 16),
                                      static_cast<std::uint8_t>(length >> 8),
                                      static_cast<std::uint8_t>(length)};
  framed.insert(framed.end(), message.begin(), message.end());
  return framed;
}

std::vector<std::uint8_t> NtlmNegotiateMessage() {
  TWriter out;
  out.Bytes(kNtlmSignature);
  out.U32(kNtlmNegotiateMessage);
  out.U32(kNtlmClientFlags);
  out.Zeros(8); // domain name fields
  out.Zeros(8); // workstation fields
  // Version: 6.1 build 7601, NTLM revision 15.
  out.U8(6);
  out.U8(1);
  out.U16(7601);
  out.Zeros(3);
  out.U8(0x0F);
  return out.Take();
}

// A DER element with a short-form length (every element here is under 128 bytes).
std::vector<std::uint8_t> Der(std::uint8_t tag, std::span<const std::uint8_t> content) {
  std::vector<std::uint8_t> element = {tag, static_cast<std::uint8_t>(content.size())};
  element.insert(element.end(), content.begin(), content.end());
  return element;
}

std::vector<std::uint8_t> Concat(std::span<const std::uint8_t> first,
                                 std::span<const std::uint8_t> second) {
  std::vector<std::uint8_t> joined(first.begin(), first.end());
  joined.insert(joined.end(), second.begin(), second.end());
  return joined;
}

// SPNEGO NegTokenInit offering NTLMSSP, with the NTLMSSP NEGOTIATE message as its token.
std::vector<std::uint8_t> SpnegoNegTokenInit() {
  constexpr std::array<std::uint8_t, 8> kSpnegoOid = {0x06, 0x06, 0x2B, 0x06,
                                                      0x01, 0x05, 0x05, 0x02};
  constexpr std::array<std::uint8_t, 12> kNtlmOid = {0x06, 0x0A, 0x2B, 0x06, 0x01, 0x04,
                                                     0x01, 0x82, 0x37, 0x02, 0x02, 0x0A};
  const auto mechTypes = Der(0xA0, Der(0x30, kNtlmOid));
  const auto mechToken = Der(0xA2, Der(0x04, NtlmNegotiateMessage()));
  const auto negTokenInit = Der(0xA0, Der(0x30, Concat(mechTypes, mechToken)));
  return Der(0x60, Concat(kSpnegoOid, negTokenInit));
}

// The SMB2 header of an answer to `command`, or false.
bool IsSmb2Response(std::span<const std::uint8_t> message, std::uint16_t command) {
  return message.size() >= kSmb2HeaderSize && message[0] == 0xFE && message[1] == 'S' &&
         message[2] == 'M' && message[3] == 'B' && ReadU16(message, 4) == kSmb2HeaderSize &&
         ReadU16(message, 12) == command && (ReadU32(message, 16) & kFlagServerToRedirector) != 0;
}

std::uint32_t Smb2Status(std::span<const std::uint8_t> message) {
  return ReadU32(message, 8);
}

// The bytes of a security-buffer field (length, allocated length, offset) of an NTLM message,
// or empty when they lie outside it.
std::optional<std::span<const std::uint8_t>> NtlmField(std::span<const std::uint8_t> message,
                                                       std::size_t at) {
  const std::size_t length = ReadU16(message, at);
  const std::size_t offset = ReadU32(message, at + 4);
  if (offset > message.size() || length > message.size() - offset)
    return std::nullopt;
  return message.subspan(offset, length);
}

std::string Utf16Text(std::span<const std::uint8_t> bytes) {
  std::string text;
  text::AppendUtf16(
      text, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false);
  return text;
}

void ReadTargetInfo(std::span<const std::uint8_t> info, os::TSmbOsInfo& out) {
  std::size_t at = 0;
  while (at + 4 <= info.size()) {
    const std::uint16_t id = ReadU16(info, at);
    const std::size_t length = ReadU16(info, at + 2);
    at += 4;
    if (id == kAvEol || length > info.size() - at)
      return;
    const auto value = Utf16Text(info.subspan(at, length));
    switch (id) {
    case kAvNbComputerName:
      out.NetBIOSComputer = value;
      break;
    case kAvNbDomainName:
      out.NetBIOSDomain = value;
      break;
    case kAvDnsComputerName:
      out.DnsComputer = value;
      break;
    case kAvDnsDomainName:
      out.DnsDomain = value;
      break;
    case kAvDnsTreeName:
      out.DnsTree = value;
      break;
    default:
      break;
    }
    at += length;
  }
}

} // namespace

std::vector<std::uint8_t> EncodeSmb2Negotiate() {
  TWriter out;
  WriteSmb2Header(out, kCommandNegotiate, 0);
  out.U16(36); // structure size
  out.U16(static_cast<std::uint16_t>(kDialects.size()));
  out.U16(kSigningEnabled);
  out.U16(0); // reserved
  out.U32(0); // capabilities
  // Client GUID: any fixed value; the server only uses it to pair connections of one client.
  out.Bytes(std::array<std::uint8_t, 16>{'O', 's', 't', 'r', 'e', 'l', 0x4E, 0x54, 0x4C, 0x4D, 0x70,
                                         0x72, 0x6F, 0x62, 0x65, 0x01});
  out.U64(0); // client start time
  for (const auto dialect : kDialects)
    out.U16(dialect);
  return Framed(out.Take());
}

std::vector<std::uint8_t> EncodeSmb2SessionSetup() {
  const auto token = SpnegoNegTokenInit();
  TWriter out;
  WriteSmb2Header(out, kCommandSessionSetup, 1);
  constexpr std::uint16_t kFixedSize = 24;
  out.U16(25); // structure size (the fixed part plus one byte of the buffer)
  out.U8(0);   // flags
  out.U8(static_cast<std::uint8_t>(kSigningEnabled));
  out.U32(0); // capabilities
  out.U32(0); // channel
  out.U16(kSmb2HeaderSize + kFixedSize);
  out.U16(static_cast<std::uint16_t>(token.size()));
  out.U64(0); // previous session id
  out.Bytes(token);
  return Framed(out.Take());
}

std::optional<std::size_t> DecodeSmb2FrameLength(std::span<const std::uint8_t> header) {
  if (header.size() < kSmb2FrameHeaderSize || header[0] != 0)
    return std::nullopt;
  const std::size_t length = (static_cast<std::size_t>(header[1]) << 16) |
                             (static_cast<std::size_t>(header[2]) << 8) | header[3];
  if (length > kSmb2MaxFrame)
    return std::nullopt;
  return length;
}

std::optional<std::uint16_t> DecodeSmb2NegotiateResponse(std::span<const std::uint8_t> message) {
  constexpr std::size_t kDialectAt = kSmb2HeaderSize + 4;
  if (!IsSmb2Response(message, kCommandNegotiate) || Smb2Status(message) != kStatusSuccess ||
      message.size() < kDialectAt + 2 || ReadU16(message, kSmb2HeaderSize) != 65)
    return std::nullopt;
  return ReadU16(message, kDialectAt);
}

std::optional<std::span<const std::uint8_t>>
DecodeSmb2SessionSetupBlob(std::span<const std::uint8_t> message) {
  constexpr std::size_t kFixedSize = 8;
  if (!IsSmb2Response(message, kCommandSessionSetup) ||
      Smb2Status(message) != kStatusMoreProcessingRequired ||
      message.size() < kSmb2HeaderSize + kFixedSize || ReadU16(message, kSmb2HeaderSize) != 9)
    return std::nullopt;
  const std::size_t offset = ReadU16(message, kSmb2HeaderSize + 4);
  const std::size_t length = ReadU16(message, kSmb2HeaderSize + 6);
  if (offset < kSmb2HeaderSize + kFixedSize || offset > message.size() ||
      length > message.size() - offset)
    return std::nullopt;
  return message.subspan(offset, length);
}

std::optional<os::TSmbOsInfo> DecodeNtlmChallenge(std::span<const std::uint8_t> blob) {
  // The challenge may sit inside a SPNEGO NegTokenResp; its signature marks its start, and
  // its offsets count from there.
  auto start = blob.begin();
  for (;;) {
    start = std::search(start, blob.end(), kNtlmSignature.begin(), kNtlmSignature.end());
    if (start == blob.end())
      return std::nullopt;
    const auto message = blob.subspan(static_cast<std::size_t>(start - blob.begin()));
    if (message.size() >= 12 && ReadU32(message, 8) == kNtlmChallengeMessage)
      break;
    ++start;
  }
  const auto message = blob.subspan(static_cast<std::size_t>(start - blob.begin()));
  if (message.size() < kNtlmChallengeFixedSize)
    return std::nullopt;
  const std::uint32_t flags = ReadU32(message, 20);
  if ((flags & kNtlmNegotiateVersion) == 0)
    return std::nullopt;
  const auto targetInfo = NtlmField(message, 40);
  if (!targetInfo)
    return std::nullopt;
  os::TSmbOsInfo info;
  info.Major = message[48];
  info.Minor = message[49];
  info.Build = ReadU16(message, 50);
  ReadTargetInfo(*targetInfo, info);
  return info;
}

} // namespace ostrel::probes
