#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <vector>

namespace ostrel::os {

enum class TArpStatus {
  Answered,   // Mac holds the answer
  NoAnswer,   // asked and nobody answered, or the address is not on a local link
  Unavailable // the process may not send ARP requests (no CAP_NET_RAW)
};

struct TArpAnswer {
  TArpStatus Status = TArpStatus::NoAnswer;
  std::vector<std::uint8_t> Mac;
};

// Asks the local link for the hardware address of an IPv4 host. Thread-safe.
class IArpRequester {
public:
  virtual ~IArpRequester() = default;
  // Blocks at most the implementation's documented bound.
  virtual TArpAnswer Request(net::TIPv4 address) = 0;
};

} // namespace ostrel::os
