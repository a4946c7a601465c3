#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::os {

// DNS service-record queries through the system's resolver. Thread-safe; bounded by the
// resolver's own time-outs.
class ISrvLookup {
public:
  virtual ~ISrvLookup() = default;
  // The whole DNS answer to an SRV query for name; empty when there is none.
  virtual std::vector<std::uint8_t> QuerySrv(const std::string& name) = 0;
};

} // namespace ostrel::os
