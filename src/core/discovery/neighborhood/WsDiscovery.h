#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::discovery {

// WS-Discovery (SOAP over UDP 3702, group 239.255.255.250) and the metadata exchange that names
// a device. Pure text in, text out.
inline constexpr std::string_view kWsdGroup = "239.255.255.250";
inline constexpr unsigned short kWsdPort = 3702;

// One ProbeMatch or ResolveMatch.
struct TWsdMatch {
  std::string Endpoint;            // the endpoint reference address, such as "urn:uuid:..."
  std::string Types;               // the Types text, blank-separated qualified names
  std::vector<std::string> XAddrs; // transport addresses (http://host:port/path)
};

// What a device's metadata says about it.
struct TWsdMetadata {
  std::string FriendlyName; // ThisDevice/FriendlyName
  std::string ModelName;    // ThisModel/ModelName
  std::string Manufacturer; // ThisModel/Manufacturer
  std::string Computer;     // the host's "NAME/Workgroup:GROUP" or "NAME/Domain:DOMAIN" text
};

// A Probe for devices (wsdp:Device), as Windows sends it. messageId is a "urn:uuid:..." text.
[[nodiscard]] std::string EncodeWsdProbe(std::string_view messageId);
// A Resolve for one endpoint (its answer carries the XAddrs a ProbeMatch may leave out).
[[nodiscard]] std::string EncodeWsdResolve(std::string_view messageId, std::string_view endpoint);
// The metadata Get for an endpoint, sent by HTTP POST to one of its XAddrs.
[[nodiscard]] std::string EncodeWsdGet(std::string_view messageId, std::string_view endpoint);

// The matches of a ProbeMatches or ResolveMatches envelope that answers relatesTo (empty
// relatesTo: any). Empty when the text is not such an envelope; matches without an endpoint are
// dropped. At most kMaxWsdMatches are kept.
inline constexpr std::size_t kMaxWsdMatches = 64;
[[nodiscard]] std::optional<std::vector<TWsdMatch>> DecodeWsdMatches(std::string_view xml,
                                                                     std::string_view relatesTo);

// The metadata of a GetResponse envelope; empty when the text is not one.
[[nodiscard]] std::optional<TWsdMetadata> DecodeWsdMetadata(std::string_view xml);

// The computer name of a "NAME/Workgroup:GROUP" text (the whole text without a "/"), and the
// workgroup or domain after the colon (empty without one).
struct TWsdComputer {
  std::string Name;
  std::string Workgroup;
};
[[nodiscard]] TWsdComputer SplitWsdComputer(std::string_view computer);

} // namespace ostrel::discovery
