#include "cli/SnmpCommand.h"

#include "cli/PlainText.h"
#include "core/probes/AddressText.h"
#include "core/remote/SnmpQuery.h"
#include "platform/linux/UdpSnmpTransport.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <future>
#include <ostream>

namespace ostrel::cli {

namespace {

constexpr std::size_t kMaxObjects = 64;
constexpr long kMaxTimeoutMs = 60000;

struct TSystemObject {
  const char* Name;
  const char* Oid;
};

// The system group of MIB-II that the deep scan reads, in the order the command prints it.
constexpr TSystemObject kSystemGroup[] = {
    {"sysDescr", "1.3.6.1.2.1.1.1.0"},    {"sysName", "1.3.6.1.2.1.1.5.0"},
    {"sysUpTime", "1.3.6.1.2.1.1.3.0"},   {"sysContact", "1.3.6.1.2.1.1.4.0"},
    {"sysLocation", "1.3.6.1.2.1.1.6.0"},
};

struct TObject {
  std::string Name; // the system-group name, or empty
  probes::TOid Oid;
};

std::string TypeName(probes::TSnmpType type) {
  switch (type) {
  case probes::TSnmpType::Integer:
    return "INTEGER";
  case probes::TSnmpType::OctetString:
    return "OCTET STRING";
  case probes::TSnmpType::Null:
    return "NULL";
  case probes::TSnmpType::ObjectId:
    return "OBJECT IDENTIFIER";
  case probes::TSnmpType::IpAddress:
    return "IpAddress";
  case probes::TSnmpType::Counter32:
    return "Counter32";
  case probes::TSnmpType::Gauge32:
    return "Gauge32";
  case probes::TSnmpType::TimeTicks:
    return "TimeTicks";
  case probes::TSnmpType::Opaque:
    return "Opaque";
  case probes::TSnmpType::Counter64:
    return "Counter64";
  case probes::TSnmpType::NoSuchObject:
    return "noSuchObject";
  case probes::TSnmpType::NoSuchInstance:
    return "noSuchInstance";
  case probes::TSnmpType::EndOfMibView:
    return "endOfMibView";
  }
  return "unknown";
}

std::string ErrorStatusName(std::int32_t status) {
  static constexpr const char* kNames[] = {"noError",  "tooBig",   "noSuchName",
                                           "badValue", "readOnly", "genErr"};
  if (status >= 0 && status < 6)
    return kNames[status];
  return "error-status " + std::to_string(status);
}

std::string Failure(const remote::TSnmpGetResult& result, std::chrono::milliseconds wait) {
  switch (result.Outcome) {
  case remote::TSnmpOutcome::NoAnswer:
    return "no answer within " + std::to_string(wait.count()) +
           " ms (no agent, a closed port, or a community the agent does not accept)";
  case remote::TSnmpOutcome::Error:
    if (result.ErrorStatus == 0)
      return "the agent answered without a value";
    return "the agent answered " + ErrorStatusName(result.ErrorStatus);
  case remote::TSnmpOutcome::NoObject:
    return "the agent has no such object (" + TypeName(result.Type) + ")";
  case remote::TSnmpOutcome::BadInput:
    return "the request could not be made";
  case remote::TSnmpOutcome::Value:
    break;
  }
  return {};
}

std::optional<TObject> ReadObject(const std::string& text) {
  for (const TSystemObject& object : kSystemGroup)
    if (text == object.Name || text == object.Oid)
      return TObject{object.Name, *probes::ParseOid(object.Oid)};
  auto oid = probes::ParseOid(text);
  if (!oid)
    return std::nullopt;
  return TObject{{}, std::move(*oid)};
}

} // namespace

int RunSnmpWith(const TArgs& args, TCliContext& context, os::ISnmpTransport& transport,
                const char* environmentCommunity) {
  std::string host;
  std::vector<TObject> objects;
  std::optional<std::string> community;
  std::chrono::milliseconds wait = remote::kSnmpWait;
  bool json = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--community" || arg == "--timeout") {
      if (i + 1 >= args.size()) {
        context.Err << "ostrel-cli snmp: " << arg << " needs a value\n";
        return kExitBadInput;
      }
      const std::string& value = args[++i];
      if (arg == "--community") {
        community = value;
        continue;
      }
      long ms = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), ms);
      if (error != std::errc{} || end != value.data() + value.size() || ms < 1 ||
          ms > kMaxTimeoutMs) {
        context.Err << "ostrel-cli snmp: --timeout takes milliseconds from 1 to " << kMaxTimeoutMs
                    << ", not '" << PrintableText(value) << "'\n";
        return kExitBadInput;
      }
      wait = std::chrono::milliseconds(ms);
    } else if (arg.starts_with("--")) {
      context.Err << "ostrel-cli snmp: unknown option '" << PrintableText(arg) << "'\n";
      return kExitBadInput;
    } else if (host.empty()) {
      net::TIPv4 address;
      if (!probes::TryParseDottedIPv4(arg, address)) {
        context.Err << "ostrel-cli snmp: '" << PrintableText(arg)
                    << "' is not a valid IPv4 address\n";
        return kExitBadInput;
      }
      host = arg;
    } else {
      auto object = ReadObject(arg);
      if (!object) {
        context.Err << "ostrel-cli snmp: '" << PrintableText(arg)
                    << "' is not an object identifier (such as 1.3.6.1.2.1.1.1.0 or sysName)\n";
        return kExitBadInput;
      }
      objects.push_back(std::move(*object));
    }
  }
  if (host.empty()) {
    context.Err << "ostrel-cli snmp: give the IPv4 address of the host, such as 'snmp "
                   "192.168.1.7'\n";
    return kExitBadInput;
  }
  if (objects.size() > kMaxObjects) {
    context.Err << "ostrel-cli snmp: at most " << kMaxObjects << " objects at once\n";
    return kExitBadInput;
  }
  if (objects.empty())
    for (const TSystemObject& object : kSystemGroup)
      objects.push_back(*ReadObject(object.Name));
  if (!community)
    community = environmentCommunity != nullptr && *environmentCommunity != '\0'
                    ? environmentCommunity
                    : remote::kSnmpCommunity;

  // Every object in a get of its own (an SNMPv1 agent fails a whole request for one unknown
  // object), all at the same time.
  const remote::TSnmpQuery query(transport, wait);
  const net::TIPv4 address = probes::ParseDottedIPv4(host);
  std::vector<std::future<remote::TSnmpGetResult>> pending;
  pending.reserve(objects.size());
  for (const TObject& object : objects)
    pending.push_back(std::async(std::launch::async, [&query, &object, &community, address] {
      return query.Get(address, os::kSnmpPort, object.Oid, *community);
    }));

  nlohmann::ordered_json results = nlohmann::ordered_json::array();
  bool anyValue = false;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const remote::TSnmpGetResult result = pending[i].get();
    const std::string oid = probes::OidToText(objects[i].Oid);
    const std::string& label = objects[i].Name.empty() ? oid : objects[i].Name;
    nlohmann::ordered_json entry = {{"oid", oid}};
    if (!objects[i].Name.empty())
      entry["name"] = objects[i].Name;
    if (result.Outcome == remote::TSnmpOutcome::Value) {
      anyValue = true;
      entry["type"] = TypeName(result.Type);
      entry["value"] = result.Value;
      if (!json)
        context.Out << label << '=' << PrintableText(result.Value, true) << '\n';
    } else {
      entry["error"] = Failure(result, wait);
      if (!json)
        context.Err << "ostrel-cli snmp: " << label << ": " << Failure(result, wait) << '\n';
    }
    results.push_back(std::move(entry));
  }
  if (json) {
    const nlohmann::ordered_json document = {{"host", host}, {"objects", results}};
    context.Out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  }
  return anyValue ? kExitOk : kExitNothingFound;
}

int RunSnmpCommand(const TArgs& args, TCliContext& context) {
  platform::linux_os::TUdpSnmpTransport transport;
  return RunSnmpWith(args, context, transport, std::getenv(kSnmpCommunityVariable));
}

} // namespace ostrel::cli
