#include "core/explorer/snmp/SnmpTable.h"

#include "core/os/NetApi.h"
#include "core/os/StatusCodes.h"

namespace ostrel::explorer {

namespace {
using ostrel::os::kInvalidParameter;
constexpr std::uint32_t kUnexpectedNetError = 59;
constexpr std::uint32_t kCancelled = 1223; // ERROR_CANCELLED
} // namespace

std::uint32_t ReadSnmpColumn(const remote::TSnmpQuery& query, const std::string& host,
                             const std::string& column, const std::string& community,
                             TSnmpColumn& rows) {
  rows.clear();
  auto walk = query.Walk(host, column, community);
  for (auto& row : walk.Rows)
    rows.emplace(row.Name.back(), std::move(row.Value));
  switch (walk.End) {
  case remote::TSnmpWalkEnd::Done:
    return os::kNetSuccess;
  case remote::TSnmpWalkEnd::NoAnswer:
    return os::kNetTimeout;
  case remote::TSnmpWalkEnd::BadAnswer:
    return kUnexpectedNetError;
  case remote::TSnmpWalkEnd::TooMany:
  case remote::TSnmpWalkEnd::TooLarge:
  case remote::TSnmpWalkEnd::TooLong:
    return os::kNetMoreData;
  case remote::TSnmpWalkEnd::Cancelled:
    return kCancelled;
  case remote::TSnmpWalkEnd::BadInput:
    return kInvalidParameter;
  }
  return kUnexpectedNetError;
}

TSnmpTableReader::TSnmpTableReader(os::ISnmpTransport& transport, std::chrono::milliseconds wait,
                                   std::string community)
    : FQuery(transport, wait), FCommunity(std::move(community)) {}

std::uint32_t TSnmpTableReader::Read(const std::string& host, const char* mainColumn,
                                     const char* secondColumn, TSnmpColumn& main,
                                     TSnmpColumn& second) const {
  second.clear();
  const auto status = ReadSnmpColumn(FQuery, host, mainColumn, FCommunity, main);
  if (status != os::kNetSuccess || main.empty())
    return status;
  return ReadSnmpColumn(FQuery, host, secondColumn, FCommunity, second);
}

} // namespace ostrel::explorer
