#pragma once

#include "core/net/IPv4.h"

#include <cstdint>
#include <vector>

namespace ostrel::os {

// One row of the system's neighbour (ARP) table.
struct TArpCacheRow {
  net::TIPv4 Address;
  std::vector<std::uint8_t> Mac; // may be empty or all zero for unresolved entries
  bool Invalid = false;          // the system marks the entry as failed or incomplete
};

// Reads the system's neighbour table. Thread-safe; sends nothing.
class IArpCache {
public:
  virtual ~IArpCache() = default;
  // Rows in table order; empty when the table cannot be read.
  virtual std::vector<TArpCacheRow> ReadArpCache() = 0;
};

} // namespace ostrel::os
