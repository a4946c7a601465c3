#pragma once

#include "core/os/SnmpTransport.h"
#include "core/probes/codecs/Snmp.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// An SNMPv1 agent behind a fake transport: it answers Get and GetNext requests from a MIB held
// as a sorted map, writing its replies in BER by hand (a second writer, independent of the one
// under test). Past the end of its MIB a GetNext gets noSuchName, as v1 agents answer.
namespace ostrel::test {

class TFakeSnmpAgent final : public os::ISnmpTransport {
public:
  using TBytes = std::vector<std::uint8_t>;
  std::map<probes::TOid, probes::TSnmpValue> Mib;
  int Answers = 1000000;             // requests answered before the agent falls silent
  std::optional<probes::TOid> Stuck; // every GetNext answers this object
  int Requests = 0;
  std::function<void()> OnRequest; // runs before each answer (a slow agent, a cancel)

  TBytes Exchange(net::TIPv4, std::uint16_t, const TBytes& request,
                  const std::function<bool(std::span<const std::uint8_t>)>& accept,
                  std::chrono::milliseconds) override {
    ++Requests;
    if (OnRequest)
      OnRequest();
    if (Answers-- <= 0)
      return {};
    // The request read as a response: the same layout with another PDU tag.
    TBytes asResponse = request;
    const std::size_t pduTag = PduTagPosition(asResponse);
    const std::uint8_t tag = asResponse[pduTag];
    asResponse[pduTag] = 0xA2;
    const auto asked = probes::DecodeSnmpResponse(asResponse);
    if (!asked || asked->VarBinds.size() != 1)
      return {};
    const auto& name = asked->VarBinds.front().Name;
    TBytes reply;
    if (tag == 0xA1) {
      auto next = Mib.upper_bound(name);
      if (Stuck)
        reply = Reply(asked->RequestId, 0, *Stuck, Mib.begin()->second);
      else if (next == Mib.end())
        reply = Reply(asked->RequestId, 2, name, {});
      else
        reply = Reply(asked->RequestId, 0, next->first, next->second);
    } else {
      const auto found = Mib.find(name);
      reply = found == Mib.end() ? Reply(asked->RequestId, 2, name, {})
                                 : Reply(asked->RequestId, 0, name, found->second);
    }
    return accept(reply) ? reply : TBytes{};
  }

  static probes::TSnmpValue Text(const std::string& text) {
    probes::TSnmpValue value;
    value.Type = probes::TSnmpType::OctetString;
    value.Bytes.assign(text.begin(), text.end());
    return value;
  }
  static probes::TSnmpValue Bytes(TBytes bytes) {
    probes::TSnmpValue value;
    value.Type = probes::TSnmpType::OctetString;
    value.Bytes = std::move(bytes);
    return value;
  }
  static probes::TSnmpValue Integer(std::int64_t number) {
    probes::TSnmpValue value;
    value.Type = probes::TSnmpType::Integer;
    value.Integer = number;
    return value;
  }

private:
  static std::size_t PduTagPosition(const TBytes& message) {
    std::size_t position = 1;
    position += (message[position] & 0x80) ? 1 + (message[position] & 0x7F) : 1;
    position += 3;                         // version 0
    position += 2 + message[position + 1]; // community
    return position;
  }
  static void Append(TBytes& out, std::uint8_t tag, const TBytes& content) {
    out.push_back(tag);
    if (content.size() < 0x80) {
      out.push_back(static_cast<std::uint8_t>(content.size()));
    } else {
      out.push_back(0x82);
      out.push_back(static_cast<std::uint8_t>(content.size() >> 8));
      out.push_back(static_cast<std::uint8_t>(content.size()));
    }
    out.insert(out.end(), content.begin(), content.end());
  }
  static TBytes Number(std::int64_t value) {
    TBytes bytes;
    for (int shift = 56; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> shift));
    while (bytes.size() > 1 &&
           ((bytes[0] == 0 && !(bytes[1] & 0x80)) || (bytes[0] == 0xFF && (bytes[1] & 0x80))))
      bytes.erase(bytes.begin());
    return bytes;
  }
  static TBytes OidBytes(const probes::TOid& oid) {
    TBytes bytes = {static_cast<std::uint8_t>(oid[0] * 40 + oid[1])};
    for (std::size_t i = 2; i < oid.size(); ++i) {
      TBytes groups;
      std::uint32_t arc = oid[i];
      do {
        groups.insert(groups.begin(),
                      static_cast<std::uint8_t>((arc & 0x7F) | (groups.empty() ? 0 : 0x80)));
        arc >>= 7;
      } while (arc != 0);
      bytes.insert(bytes.end(), groups.begin(), groups.end());
    }
    return bytes;
  }
  static TBytes Reply(std::int32_t id, std::uint8_t error, const probes::TOid& name,
                      const probes::TSnmpValue& value) {
    TBytes binding;
    Append(binding, 0x06, OidBytes(name));
    const auto type = static_cast<std::uint8_t>(value.Type);
    if (value.Type == probes::TSnmpType::Integer)
      Append(binding, type, Number(value.Integer));
    else if (value.Type == probes::TSnmpType::OctetString)
      Append(binding, type, value.Bytes);
    else if (value.Type == probes::TSnmpType::Null || probes::IsSnmpException(value.Type))
      Append(binding, type, {});
    else
      Append(binding, type, Number(static_cast<std::int64_t>(value.Unsigned)));
    TBytes bindings;
    Append(bindings, 0x30, binding);
    TBytes pdu;
    Append(pdu, 0x02, Number(id));
    Append(pdu, 0x02, Number(error));
    Append(pdu, 0x02, Number(error != 0 ? 1 : 0));
    Append(pdu, 0x30, bindings);
    TBytes message;
    Append(message, 0x02, Number(0));
    Append(message, 0x04, {'p', 'u', 'b', 'l', 'i', 'c'});
    Append(message, 0xA2, pdu);
    TBytes datagram;
    Append(datagram, 0x30, message);
    return datagram;
  }
};

} // namespace ostrel::test
