#pragma once

#include "core/os/SnmpTransport.h"

#include <chrono>
#include <string>

namespace ostrel::remote {

inline constexpr std::chrono::milliseconds kSnmpWait{5000};
inline constexpr const char* kSnmpCommunity = "public";

// One SNMP version 1 get of a single object. Thread-safe: queries of different tasks wait side
// by side.
class ISnmpQuery {
public:
  virtual ~ISnmpQuery() = default;
  // True with the first returned value as text when the agent of `host` (a dotted IPv4
  // address) answered within the wait; false on time-out, a closed port or an error answer.
  virtual bool QuerySNMP(const std::string& oid, const std::string& community, std::string& value,
                         const std::string& host) = 0;
};

} // namespace ostrel::remote
