#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ostrel::discovery {

// SSDP (UPnP discovery): M-SEARCH to 239.255.255.250:1900, unicast answers, and the device
// description that an answer's LOCATION points to.
inline constexpr std::string_view kSsdpGroup = "239.255.255.250";
inline constexpr unsigned short kSsdpPort = 1900;

struct TSsdpAnswer {
  std::string Location; // URL of the device description
  std::string Server;   // "OS/version UPnP/1.0 product/version"
  std::string Target;   // ST
  std::string Usn;
};

struct TUpnpDevice {
  std::string FriendlyName;
  std::string Manufacturer;
  std::string ModelName;
  std::string ModelDescription;
};

// An M-SEARCH for every device and service ("ssdp:all"), answers spread over maxWait seconds.
[[nodiscard]] std::string EncodeSsdpSearch(int maxWait);

// A "HTTP/1.1 200 OK" answer to a search. Empty for another status, a NOTIFY or M-SEARCH of
// someone else, or a malformed head.
[[nodiscard]] std::optional<TSsdpAnswer> DecodeSsdpAnswer(std::string_view datagram);

// The root device of a description document; empty when it is not one.
[[nodiscard]] std::optional<TUpnpDevice> DecodeUpnpDescription(std::string_view xml);

} // namespace ostrel::discovery
