#include "core/remote/SnmpQuery.h"

#include "core/probes/AddressText.h"

#include <algorithm>
#include <random>

namespace ostrel::remote {

namespace {

// A positive 31-bit id from a generator of this thread, seeded once from the system's entropy:
// hard for another host to guess, and no lock between threads.
std::int32_t RandomRequestId() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::int32_t> ids(1, 0x7FFFFFFF);
  return ids(generator);
}

TSnmpGetResult Ended(TSnmpOutcome outcome) {
  TSnmpGetResult result;
  result.Outcome = outcome;
  return result;
}

} // namespace

TSnmpQuery::TSnmpQuery(os::ISnmpTransport& transport, std::chrono::milliseconds wait,
                       TRequestIds requestIds)
    : FTransport(transport), FWait(wait),
      FRequestIds(requestIds ? std::move(requestIds) : TRequestIds(RandomRequestId)) {}

TSnmpQuery::TSnmpQuery(std::unique_ptr<os::ISnmpTransport> transport,
                       std::chrono::milliseconds wait)
    : FOwned(std::move(transport)), FTransport(*FOwned), FWait(wait), FRequestIds(RandomRequestId) {
}

TSnmpGetResult TSnmpQuery::Get(const std::string& host, const std::string& oid,
                               const std::string& community) const {
  net::TIPv4 address;
  const auto parsed = probes::ParseOid(oid);
  if (!probes::TryParseDottedIPv4(host, address) || !parsed)
    return Ended(TSnmpOutcome::BadInput);
  return Get(address, os::kSnmpPort, *parsed, community);
}

std::optional<probes::TSnmpResponse> TSnmpQuery::Exchange(net::TIPv4 address, std::uint16_t port,
                                                          bool next, const probes::TOid& oid,
                                                          const std::string& community,
                                                          std::chrono::milliseconds wait,
                                                          bool& badInput) const {
  badInput = false;
  const std::int32_t requestId = FRequestIds();
  const probes::TOid oids[] = {oid};
  const auto request = next ? probes::EncodeSnmpGetNextRequest(community, requestId, oids)
                            : probes::EncodeSnmpGetRequest(community, requestId, oids);
  if (request.empty()) {
    badInput = true;
    return std::nullopt;
  }
  const auto answers = [requestId](std::span<const std::uint8_t> datagram) {
    const auto response = probes::DecodeSnmpResponse(datagram);
    return response && response->Version == 0 && response->RequestId == requestId;
  };
  const auto reply = FTransport.Exchange(address, port, request, answers, wait);
  // The transport hands back only what `answers` took; read again rather than trust that.
  auto response = probes::DecodeSnmpResponse(reply);
  if (!response || response->Version != 0 || response->RequestId != requestId)
    return std::nullopt;
  return response;
}

TSnmpGetResult TSnmpQuery::Get(net::TIPv4 address, std::uint16_t port, const probes::TOid& oid,
                               const std::string& community) const {
  bool badInput = false;
  const auto response = Exchange(address, port, false, oid, community, FWait, badInput);
  if (!response)
    return Ended(badInput ? TSnmpOutcome::BadInput : TSnmpOutcome::NoAnswer);
  if (response->ErrorStatus != 0) {
    TSnmpGetResult result = Ended(TSnmpOutcome::Error);
    result.ErrorStatus = response->ErrorStatus;
    return result;
  }
  if (response->VarBinds.empty())
    return Ended(TSnmpOutcome::Error);
  const probes::TSnmpValue& value = response->VarBinds.front().Value;
  TSnmpGetResult result =
      Ended(probes::IsSnmpException(value.Type) ? TSnmpOutcome::NoObject : TSnmpOutcome::Value);
  result.Type = value.Type;
  if (result.Outcome == TSnmpOutcome::Value)
    result.Value = probes::SnmpValueText(value);
  return result;
}

TSnmpNextResult TSnmpQuery::GetNext(net::TIPv4 address, std::uint16_t port, const probes::TOid& oid,
                                    const std::string& community) const {
  return GetNext(address, port, oid, community, FWait);
}

TSnmpNextResult TSnmpQuery::GetNext(net::TIPv4 address, std::uint16_t port, const probes::TOid& oid,
                                    const std::string& community,
                                    std::chrono::milliseconds wait) const {
  TSnmpNextResult result;
  bool badInput = false;
  auto response = Exchange(address, port, true, oid, community, wait, badInput);
  if (!response) {
    result.Outcome = badInput ? TSnmpOutcome::BadInput : TSnmpOutcome::NoAnswer;
    return result;
  }
  if (response->ErrorStatus != 0 || response->VarBinds.empty()) {
    result.Outcome = TSnmpOutcome::Error;
    result.ErrorStatus = response->ErrorStatus;
    return result;
  }
  auto& binding = response->VarBinds.front();
  result.Outcome =
      probes::IsSnmpException(binding.Value.Type) ? TSnmpOutcome::NoObject : TSnmpOutcome::Value;
  result.Name = std::move(binding.Name);
  if (result.Outcome == TSnmpOutcome::Value)
    result.Value = std::move(binding.Value);
  return result;
}

TSnmpWalkResult TSnmpQuery::Walk(net::TIPv4 address, std::uint16_t port, const probes::TOid& root,
                                 const std::string& community,
                                 const TSnmpWalkLimits& limits) const {
  using TClock = std::chrono::steady_clock;
  TSnmpWalkResult walk;
  if (!probes::IsValidOid(root)) {
    walk.End = TSnmpWalkEnd::BadInput;
    return walk;
  }
  const auto deadline = TClock::now() + limits.MaxTime;
  std::size_t bytes = 0;
  probes::TOid last = root;
  const auto ended = [&walk](TSnmpWalkEnd end) {
    walk.End = end;
    return std::move(walk);
  };
  for (;;) {
    if (walk.Rows.size() >= limits.MaxRows)
      return ended(TSnmpWalkEnd::TooMany);
    if (bytes >= limits.MaxBytes)
      return ended(TSnmpWalkEnd::TooLarge);
    if (os::IsCancelled(limits.Cancel))
      return ended(TSnmpWalkEnd::Cancelled);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now());
    if (left <= std::chrono::milliseconds::zero())
      return ended(TSnmpWalkEnd::TooLong);
    auto step = GetNext(address, port, last, community, std::min(FWait, left));
    if (step.Outcome == TSnmpOutcome::NoAnswer || step.Outcome == TSnmpOutcome::BadInput) {
      // A step cut short by the walk's time is the time limit, not the agent's silence.
      if (step.Outcome == TSnmpOutcome::NoAnswer && left < FWait && TClock::now() >= deadline)
        return ended(TSnmpWalkEnd::TooLong);
      return ended(step.Outcome == TSnmpOutcome::NoAnswer ? TSnmpWalkEnd::NoAnswer
                                                          : TSnmpWalkEnd::BadInput);
    }
    // noSuchName, endOfMibView or an object past the subtree: the walk is over.
    if (step.Outcome != TSnmpOutcome::Value || !probes::IsOidUnder(step.Name, root))
      return walk;
    if (!std::lexicographical_compare(last.begin(), last.end(), step.Name.begin(), step.Name.end()))
      return ended(TSnmpWalkEnd::BadAnswer);
    last = step.Name;
    bytes += step.Value.Bytes.size() + step.Value.Oid.size() * sizeof(std::uint32_t) +
             step.Name.size() * sizeof(std::uint32_t);
    walk.Rows.push_back({std::move(step.Name), std::move(step.Value)});
  }
}

TSnmpWalkResult TSnmpQuery::Walk(const std::string& host, const std::string& root,
                                 const std::string& community,
                                 const TSnmpWalkLimits& limits) const {
  net::TIPv4 address;
  const auto parsed = probes::ParseOid(root);
  if (!probes::TryParseDottedIPv4(host, address) || !parsed) {
    TSnmpWalkResult walk;
    walk.End = TSnmpWalkEnd::BadInput;
    return walk;
  }
  return Walk(address, os::kSnmpPort, *parsed, community, limits);
}

bool TSnmpQuery::QuerySNMP(const std::string& oid, const std::string& community, std::string& value,
                           const std::string& host) {
  const TSnmpGetResult result = Get(host, oid, community);
  if (result.Outcome != TSnmpOutcome::Value)
    return false;
  value = result.Value;
  return true;
}

} // namespace ostrel::remote
