#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::probes {

// SNMP version 1 messages (RFC 1157) in the subset of BER (X.690) that agents speak: definite
// lengths (short or long form of up to four bytes), single-byte tags, primitive values.

// The arcs of an object identifier, such as {1, 3, 6, 1, 2, 1, 1, 1, 0}.
using TOid = std::vector<std::uint32_t>;

// At most 128 arcs, as SNMP allows.
inline constexpr std::size_t kMaxOidArcs = 128;
// The largest message an SNMP agent can send in one UDP datagram over IPv4.
inline constexpr std::size_t kMaxSnmpMessage = 65507;

// Value types of a variable binding: the universal ones, the application types of SNMPv1 and
// SNMPv2 (Counter64 comes from v2 agents) and the v2 exceptions that take a value's place.
enum class TSnmpType : std::uint8_t {
  Integer = 0x02,
  OctetString = 0x04,
  Null = 0x05,
  ObjectId = 0x06,
  IpAddress = 0x40,
  Counter32 = 0x41,
  Gauge32 = 0x42,
  TimeTicks = 0x43,
  Opaque = 0x44,
  Counter64 = 0x46,
  NoSuchObject = 0x80,
  NoSuchInstance = 0x81,
  EndOfMibView = 0x82,
};

struct TSnmpValue {
  TSnmpType Type = TSnmpType::Null;
  std::int64_t Integer = 0;        // Integer
  std::uint64_t Unsigned = 0;      // Counter32, Gauge32, TimeTicks, Counter64
  std::vector<std::uint8_t> Bytes; // OctetString, IpAddress (4 bytes), Opaque
  TOid Oid;                        // ObjectId
};

struct TSnmpVarBind {
  TOid Name;
  TSnmpValue Value;
};

// A GetResponse-PDU with the message around it.
struct TSnmpResponse {
  std::int64_t Version = 0; // 0 for SNMPv1
  std::string Community;
  std::int32_t RequestId = 0;
  std::int32_t ErrorStatus = 0; // 0 noError, 1 tooBig, 2 noSuchName, 3 badValue, 5 genErr ...
  std::int32_t ErrorIndex = 0;
  std::vector<TSnmpVarBind> VarBinds;
};

// Reads dotted text such as "1.3.6.1.2.1.1.1.0" (one leading "." is allowed). Empty unless the
// text is a valid object identifier: decimal arcs without leading zeros that fit 32 bits, at
// least two and at most 128, the first 0, 1 or 2 and the second below 40 under 0 and 1.
[[nodiscard]] std::optional<TOid> ParseOid(std::string_view text);
[[nodiscard]] bool IsValidOid(const TOid& oid);
// "1.3.6.1.2.1.1.1.0"
[[nodiscard]] std::string OidToText(const TOid& oid);

// A GetRequest-PDU of SNMPv1 asking for every object of `oids`, each with a NULL value. Empty
// when an object identifier is not valid, there is none, or the message would not fit one
// datagram.
[[nodiscard]] std::vector<std::uint8_t> EncodeSnmpGetRequest(std::string_view community,
                                                             std::int32_t requestId,
                                                             std::span<const TOid> oids);

// A GetNextRequest-PDU of SNMPv1: the agent answers with the object that follows each of
// `oids` in its MIB. Empty in the same cases as EncodeSnmpGetRequest.
[[nodiscard]] std::vector<std::uint8_t> EncodeSnmpGetNextRequest(std::string_view community,
                                                                 std::int32_t requestId,
                                                                 std::span<const TOid> oids);

// True when `oid` lies under `root` (starts with all of its arcs and is longer).
[[nodiscard]] bool IsOidUnder(const TOid& oid, const TOid& root);

// Reads a datagram as a GetResponse-PDU. Empty when it is anything else: another PDU, bytes
// left over, a length past its enclosing element, an indefinite length, a number over 64 bits,
// an arc over 32 bits or an identifier of more than 128 arcs, an IpAddress not of four bytes.
[[nodiscard]] std::optional<TSnmpResponse>
DecodeSnmpResponse(std::span<const std::uint8_t> datagram);

// True for noSuchObject, noSuchInstance and endOfMibView: the object has no value.
[[nodiscard]] bool IsSnmpException(TSnmpType type);

// The value as the device record stores it:
// - OctetString: the bytes as they are when they are printable UTF-8 text; else, when every
//   byte is a printable Latin-1 character, that text converted to UTF-8; else (binary such as
//   a MAC address) the bytes in hex, upper case, separated by blanks ("00 50 56 0A 00 0B").
//   One NUL byte at the end (some agents count the C terminator) is dropped first. Printable
//   means no control character except tab, CR and LF.
// - Integer in signed decimal; Counter32, Gauge32, Counter64 and TimeTicks in unsigned decimal
//   (TimeTicks as the agent's hundredths of a second).
// - ObjectId dotted, IpAddress as a dotted quad, Opaque in hex as above.
// - Null and the exceptions: empty.
[[nodiscard]] std::string SnmpValueText(const TSnmpValue& value);

} // namespace ostrel::probes
