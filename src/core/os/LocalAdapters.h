#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <vector>

namespace ostrel::os {

// An IPv4 address of this machine and the interface it is on.
struct TLocalAddress {
  net::TIPv4 Address;
  std::uint32_t InterfaceIndex = 0;
};

// A network adapter of this machine with a hardware address.
struct TLocalAdapter {
  std::uint32_t InterfaceIndex = 0;
  std::vector<std::uint8_t> Mac;
};

// Reads this machine's addresses and adapters. Thread-safe; sends nothing.
class ILocalAdapters {
public:
  virtual ~ILocalAdapters() = default;
  virtual std::vector<TLocalAddress> ReadAddresses() = 0; // in the system's order
  virtual std::vector<TLocalAdapter> ReadAdapters() = 0;  // adapters that have a hardware address
};

} // namespace ostrel::os
