#include "core/remote/SnmpQuery.h"

#include "core/probes/AddressText.h"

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

TSnmpGetResult TSnmpQuery::Get(net::TIPv4 address, std::uint16_t port, const probes::TOid& oid,
                               const std::string& community) const {
  const std::int32_t requestId = FRequestIds();
  const probes::TOid oids[] = {oid};
  const auto request = probes::EncodeSnmpGetRequest(community, requestId, oids);
  if (request.empty())
    return Ended(TSnmpOutcome::BadInput);
  const auto answers = [requestId](std::span<const std::uint8_t> datagram) {
    const auto response = probes::DecodeSnmpResponse(datagram);
    return response && response->Version == 0 && response->RequestId == requestId;
  };
  const auto reply = FTransport.Exchange(address, port, request, answers, FWait);
  // The transport hands back only what `answers` took; read again rather than trust that.
  const auto response = probes::DecodeSnmpResponse(reply);
  if (!response || response->Version != 0 || response->RequestId != requestId)
    return Ended(TSnmpOutcome::NoAnswer);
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

bool TSnmpQuery::QuerySNMP(const std::string& oid, const std::string& community, std::string& value,
                           const std::string& host) {
  const TSnmpGetResult result = Get(host, oid, community);
  if (result.Outcome != TSnmpOutcome::Value)
    return false;
  value = result.Value;
  return true;
}

} // namespace ostrel::remote
