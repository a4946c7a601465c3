#pragma once

#include "core/remote/SnmpQuery.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace ostrel::explorer {

// One column of an SNMP table: each row's value by the row's index (the last arc of its
// object identifier), in the agent's order.
using TSnmpColumn = std::map<std::uint32_t, probes::TSnmpValue>;

// Reads one table column of `host` (a dotted IPv4 address) by walking it. Returns 0, or the
// status of the failure with the rows read before it: 87 for a host that is no address, 1460
// when the agent stopped answering, 59 for an agent that went backwards, 234 at a limit of the
// walk (rows, bytes or time: TSnmpWalkLimits), 1223 when it was cancelled.
std::uint32_t ReadSnmpColumn(const remote::TSnmpQuery& query, const std::string& host,
                             const std::string& column, const std::string& community,
                             TSnmpColumn& rows);

// Two columns of one table as the explorer's SNMP readers take them: the main column, and a
// second one that is only walked when the first has rows and was read to its end.
class TSnmpTableReader {
public:
  TSnmpTableReader(os::ISnmpTransport& transport, std::chrono::milliseconds wait,
                   std::string community);
  // The status of the first walk that failed (ReadSnmpColumn), with the rows read.
  std::uint32_t Read(const std::string& host, const char* mainColumn, const char* secondColumn,
                     TSnmpColumn& main, TSnmpColumn& second) const;

private:
  remote::TSnmpQuery FQuery;
  std::string FCommunity;
};

} // namespace ostrel::explorer
