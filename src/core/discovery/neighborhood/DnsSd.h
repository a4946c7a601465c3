#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::discovery {

// Multicast DNS (RFC 6762) and DNS service discovery (RFC 6763): the one-shot queries we send
// from an ordinary port (the responder answers them by unicast) and the answers' records.
inline constexpr std::string_view kMdnsGroup = "224.0.0.251";
inline constexpr unsigned short kMdnsPort = 5353;
inline constexpr std::string_view kDnsSdServices = "_services._dns-sd._udp.local";

enum class TDnsType : std::uint16_t { A = 1, PTR = 12, TXT = 16, AAAA = 28, SRV = 33, ANY = 255 };

struct TDnsRecord {
  std::string Name; // owner name, labels joined by "." without the final dot
  std::uint16_t Type = 0;
  std::string Target;             // PTR: the name pointed to; SRV: the target host
  std::uint16_t Port = 0;         // SRV
  std::uint16_t Priority = 0;     // SRV
  std::uint16_t Weight = 0;       // SRV
  net::TIPv4 Address;             // A
  std::vector<std::string> Texts; // TXT strings
  std::vector<std::uint8_t> Data; // the raw data of any other type
};

struct TDnsMessage {
  std::uint16_t Id = 0;
  std::uint16_t Flags = 0; // QR, opcode, flags and response code as sent
  bool Response = false;
  std::vector<TDnsRecord> Records; // answers, authority and additional records in order
};

// A standard query with one PTR question per name.
[[nodiscard]] std::vector<std::uint8_t> EncodeDnsQuery(std::uint16_t id,
                                                       const std::vector<std::string>& names);

// Reads a DNS message. Empty when it is cut short, a name is malformed or loops, or a record's
// data does not fit its type. Names use at most 255 bytes; at most kMaxDnsRecords are kept.
inline constexpr std::size_t kMaxDnsRecords = 512;
[[nodiscard]] std::optional<TDnsMessage> DecodeDnsMessage(std::span<const std::uint8_t> message);

// "Office Printer._ipp._tcp.local" -> instance "Office Printer", service "_ipp._tcp". The
// instance label may hold dots; the service is the two labels before the domain.
struct TServiceInstance {
  std::string Instance;
  std::string Service;
};
[[nodiscard]] TServiceInstance SplitServiceInstance(std::string_view name);

} // namespace ostrel::discovery
