#pragma once

#include "core/os/SnmpTransport.h"
#include "core/probes/codecs/Snmp.h"
#include "core/remote/Snmp.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ostrel::remote {

// How one get ended.
enum class TSnmpOutcome {
  Value,    // the agent gave the object's value
  NoAnswer, // no reply within the wait, the port was closed, or sending failed
  Error,    // the agent answered with a non-zero error-status (such as noSuchName)
  NoObject, // the agent answered noSuchObject, noSuchInstance or endOfMibView
  BadInput, // the host is no dotted IPv4 address or the object identifier is not valid
};

struct TSnmpGetResult {
  TSnmpOutcome Outcome = TSnmpOutcome::NoAnswer;
  std::string Value;                                // with Outcome Value
  probes::TSnmpType Type = probes::TSnmpType::Null; // with Outcome Value or NoObject
  std::int32_t ErrorStatus = 0;                     // with Outcome Error
};

// SNMPv1 get of one object through an ISnmpTransport. Every query has its own fresh random
// request id and only a GetResponse of version 1 carrying that id ends its wait; replies to
// other requests are passed over. Thread-safe: it keeps no state between queries, so queries
// of different threads wait side by side.
class TSnmpQuery final : public ISnmpQuery {
public:
  using TRequestIds = std::function<std::int32_t()>;

  explicit TSnmpQuery(os::ISnmpTransport& transport, std::chrono::milliseconds wait = kSnmpWait,
                      TRequestIds requestIds = {});
  // The same, owning its transport.
  explicit TSnmpQuery(std::unique_ptr<os::ISnmpTransport> transport,
                      std::chrono::milliseconds wait = kSnmpWait);

  // Port 161 of `host`.
  TSnmpGetResult Get(const std::string& host, const std::string& oid,
                     const std::string& community) const;
  TSnmpGetResult Get(net::TIPv4 address, std::uint16_t port, const probes::TOid& oid,
                     const std::string& community) const;

  bool QuerySNMP(const std::string& oid, const std::string& community, std::string& value,
                 const std::string& host) override;

private:
  std::unique_ptr<os::ISnmpTransport> FOwned;
  os::ISnmpTransport& FTransport;
  std::chrono::milliseconds FWait;
  TRequestIds FRequestIds;
};

} // namespace ostrel::remote
