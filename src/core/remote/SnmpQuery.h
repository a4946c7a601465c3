#pragma once

#include "core/os/Cancel.h"
#include "core/os/SnmpTransport.h"
#include "core/probes/codecs/Snmp.h"
#include "core/remote/Snmp.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// One GetNext: the object that follows the asked one, with its value.
struct TSnmpNextResult {
  TSnmpOutcome Outcome = TSnmpOutcome::NoAnswer; // Value, or how it failed
  probes::TOid Name;                             // with Outcome Value or NoObject
  probes::TSnmpValue Value;                      // with Outcome Value
  std::int32_t ErrorStatus = 0;                  // with Outcome Error
};

// How a walk of a subtree ended.
enum class TSnmpWalkEnd {
  Done,      // the agent left the subtree, reached the end of its MIB or has nothing there
  NoAnswer,  // a step went unanswered: the rows read so far came back
  BadAnswer, // the agent answered an object that does not follow the one asked for
  TooMany,   // the row limit was reached
  BadInput,  // the host is no dotted IPv4 address or the root is not valid
  TooLarge,  // the values read reached the byte limit
  TooLong,   // the walk ran out of its total time
  Cancelled, // the cancel counter turned non-zero
};

struct TSnmpWalkResult {
  TSnmpWalkEnd End = TSnmpWalkEnd::Done;
  std::vector<probes::TSnmpVarBind> Rows; // in the agent's order
};

// The most objects one walk reads, against an agent whose subtree never ends.
inline constexpr std::size_t kSnmpMaxWalkRows = 20000;

// Bounds of one walk as a whole. Each step is bounded by the query's wait, but an agent can
// answer every step at once, with a large value, for ever: the walk then stops at the first of
// these limits and keeps the rows read (the walk's End says which limit it was).
struct TSnmpWalkLimits {
  std::size_t MaxRows = kSnmpMaxWalkRows;
  std::size_t MaxBytes = std::size_t{16} << 20; // of the rows' values and names
  std::chrono::milliseconds MaxTime{std::chrono::minutes(2)};
  const os::TCancelCounter* Cancel = nullptr; // checked before every step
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

  // The object after `oid` in the agent's MIB. A v1 agent past the end of its MIB answers
  // noSuchName (Outcome Error, ErrorStatus 2).
  TSnmpNextResult GetNext(net::TIPv4 address, std::uint16_t port, const probes::TOid& oid,
                          const std::string& community) const;
  // The same, waiting at most `wait`.
  TSnmpNextResult GetNext(net::TIPv4 address, std::uint16_t port, const probes::TOid& oid,
                          const std::string& community, std::chrono::milliseconds wait) const;

  // Every object under `root` by GetNext, each step bounded by the wait (and by the time left)
  // and the whole walk by `limits`. A step that does not move forward ends it (BadAnswer), so
  // no agent can loop it.
  TSnmpWalkResult Walk(net::TIPv4 address, std::uint16_t port, const probes::TOid& root,
                       const std::string& community, const TSnmpWalkLimits& limits = {}) const;
  // Port 161 of `host`, the root as dotted text.
  TSnmpWalkResult Walk(const std::string& host, const std::string& root,
                       const std::string& community, const TSnmpWalkLimits& limits = {}) const;

private:
  // Sends one request and returns the GetResponse to it; empty when none came, or when the
  // request cannot be written (`badInput` then set).
  std::optional<probes::TSnmpResponse>
  Exchange(net::TIPv4 address, std::uint16_t port, bool next, const probes::TOid& oid,
           const std::string& community, std::chrono::milliseconds wait, bool& badInput) const;

  std::unique_ptr<os::ISnmpTransport> FOwned;
  os::ISnmpTransport& FTransport;
  std::chrono::milliseconds FWait;
  TRequestIds FRequestIds;
};

} // namespace ostrel::remote
