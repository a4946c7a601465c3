#pragma once

#include "core/Error.h"
#include "core/net/IPv4.h"
#include "core/os/Resolver.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::scan {

// A target text that names no address, or targets that hold too many.
class ETargetError : public EOstrelError {
public:
  using EOstrelError::EOstrelError;
};

// The most addresses one scan takes: the scan keeps a work item and a status row per address.
inline constexpr std::int64_t kMaxScanAddresses = 65536;

// The IPv4 addresses of a host name in the resolver's order; empty when the name is unknown.
using TTargetResolver = std::function<std::vector<net::TIPv4>(const std::string& name)>;

// Host names resolved by the system resolver, IPv4 addresses only.
[[nodiscard]] TTargetResolver MakeTargetResolver(os::IResolver& resolver);

// Reads scan targets as users type them and lists their addresses. Each argument holds one or
// more targets separated by commas or white space:
//   192.0.2.7                 one address
//   192.0.2.0/24              a block; without the network and broadcast addresses when the
//                             prefix is 30 or shorter (a /31 or /32 is scanned whole)
//   192.0.2.1-254             a range per part, any part may be N, N-M or *
//   192.0.2.1-192.0.2.50      the addresses from the first to the last
//   host.example[/24]         the IPv4 addresses of a name, or the block around the first
// Exactly two arguments that are each one plain address are the first and the last address of a
// range, as the range boxes have always read them. Addresses come in the order given, each once.
// Raises ETargetError with a message that names the offending text, also when the targets hold
// more than maxAddresses addresses (checked before any list is built).
[[nodiscard]] std::vector<net::TIPv4> ParseTargets(const std::vector<std::string>& arguments,
                                                   const TTargetResolver& resolve,
                                                   std::int64_t maxAddresses = kMaxScanAddresses);

// The targets of a text of lines: "#" starts a comment, commas and white space separate.
[[nodiscard]] std::vector<std::string> SplitTargetText(std::string_view text);

// The targets of a file of target lines (see SplitTargetText). Raises ETargetError when the file
// cannot be read or is larger than a list of targets can sensibly be (1 MiB).
[[nodiscard]] std::vector<std::string> ReadTargetFile(const std::filesystem::path& path);

// True when the text is one plain dotted address, the form of the classic range boxes.
[[nodiscard]] bool IsPlainAddress(const std::string& text);

} // namespace ostrel::scan
