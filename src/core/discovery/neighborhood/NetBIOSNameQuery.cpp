#include "core/discovery/neighborhood/NetBIOSNameQuery.h"

#include "core/discovery/neighborhood/DnsSd.h"
#include "core/probes/codecs/NodeStatus.h"

#include <array>
#include <cctype>

namespace ostrel::discovery {

namespace {
constexpr std::uint16_t kTypeNB = 0x0020;
constexpr std::size_t kAddressEntrySize = 6; // flags, then the IPv4 address
} // namespace

std::vector<std::uint8_t> EncodeNetBIOSNameQuery(std::uint16_t transactionId, std::string_view name,
                                                 std::uint8_t suffix) {
  std::vector<std::uint8_t> request = {
      static_cast<std::uint8_t>(transactionId >> 8),
      static_cast<std::uint8_t>(transactionId & 0xFF),
      0x01, // query, recursion desired
      0x10, // broadcast
      0x00,
      0x01,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00,
      0x00, // one question
  };
  std::array<std::uint8_t, 16> encoded{};
  encoded.fill(' '); // the wildcard "*" too: Samba and Windows answer it blank-padded
  for (std::size_t i = 0; i < name.size() && i < 15; ++i)
    encoded[i] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(name[i])));
  encoded[15] = suffix;
  probes::AppendNetBIOSName(request, encoded);
  request.insert(request.end(), {0x00, 0x20, 0x00, 0x01}); // NB, IN
  return request;
}

std::optional<std::vector<net::TIPv4>>
DecodeNetBIOSNameQueryResponse(std::span<const std::uint8_t> datagram,
                               std::uint16_t transactionId) {
  const auto message = DecodeDnsMessage(datagram);
  if (!message || message->Id != transactionId || !message->Response)
    return std::nullopt;
  const unsigned opcode = (message->Flags >> 11) & 0x0F;
  const unsigned rcode = message->Flags & 0x0F;
  if (opcode != 0 || rcode != 0)
    return std::nullopt;
  std::vector<net::TIPv4> addresses;
  for (const auto& record : message->Records) {
    if (record.Type != kTypeNB || record.Data.size() % kAddressEntrySize != 0)
      continue;
    for (std::size_t i = 0; i < record.Data.size(); i += kAddressEntrySize) {
      const auto* p = &record.Data[i + 2];
      addresses.push_back(net::TIPv4{(std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                     (std::uint32_t{p[2]} << 8) | p[3]});
    }
  }
  if (addresses.empty())
    return std::nullopt;
  return addresses;
}

} // namespace ostrel::discovery
