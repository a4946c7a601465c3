#include "core/discovery/neighborhood/WsDiscovery.h"

#include "core/discovery/neighborhood/XmlText.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <cstring>

namespace ostrel::discovery {

namespace {

constexpr std::string_view kEnvelopeStart =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope")"
    R"( xmlns:wsa="http://schemas.xmlsoap.org/ws/2004/08/addressing")"
    R"( xmlns:wsd="http://schemas.xmlsoap.org/ws/2005/04/discovery")"
    R"( xmlns:wsdp="http://schemas.xmlsoap.org/ws/2006/02/devprof">)";
constexpr std::string_view kDiscoveryTo = "urn:schemas-xmlsoap-org:ws:2005:04:discovery";
constexpr std::string_view kDiscoveryAction = "http://schemas.xmlsoap.org/ws/2005/04/discovery/";

// Outside texts (an endpoint or address a peer sent) go into our XML escaped.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string Envelope(std::string_view to, std::string_view action, std::string_view messageId,
                     std::string_view body) {
  return fmt::format("{}<soap:Header><wsa:To>{}</wsa:To><wsa:Action>{}</wsa:Action>"
                     "<wsa:MessageID>{}</wsa:MessageID></soap:Header><soap:Body>{}</soap:Body>"
                     "</soap:Envelope>",
                     kEnvelopeStart, Escaped(to), Escaped(action), Escaped(messageId), body);
}

pugi::xml_node Child(const pugi::xml_node& parent, std::string_view localName) {
  for (const pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && XmlLocalName(child) == localName)
      return child;
  return {};
}

pugi::xml_node Path(pugi::xml_node node, std::initializer_list<std::string_view> names) {
  for (const auto name : names) {
    node = Child(node, name);
    if (!node)
      break;
  }
  return node;
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::string TextOf(const pugi::xml_node& node) {
  return Trimmed(node.child_value());
}

// The first element of that local name anywhere below node (depth-first, in document order).
pugi::xml_node Descendant(const pugi::xml_node& node, std::string_view localName) {
  return node.find_node([localName](const pugi::xml_node& candidate) {
    return candidate.type() == pugi::node_element && XmlLocalName(candidate) == localName;
  });
}

std::vector<std::string> SplitBlanks(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto start = text.find_first_not_of(" \t\r\n", pos);
    if (start == std::string_view::npos)
      break;
    auto end = text.find_first_of(" \t\r\n", start);
    if (end == std::string_view::npos)
      end = text.size();
    parts.emplace_back(text.substr(start, end - start));
    pos = end;
  }
  return parts;
}

bool Load(pugi::xml_document& document, std::string_view xml) {
  // No DOCTYPE processing: pugixml never expands external entities.
  return document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
}

} // namespace

std::string EncodeWsdProbe(std::string_view messageId) {
  return Envelope(kDiscoveryTo, fmt::format("{}Probe", kDiscoveryAction), messageId,
                  "<wsd:Probe><wsd:Types>wsdp:Device</wsd:Types></wsd:Probe>");
}

std::string EncodeWsdResolve(std::string_view messageId, std::string_view endpoint) {
  return Envelope(kDiscoveryTo, fmt::format("{}Resolve", kDiscoveryAction), messageId,
                  fmt::format("<wsd:Resolve><wsa:EndpointReference><wsa:Address>{}</wsa:Address>"
                              "</wsa:EndpointReference></wsd:Resolve>",
                              Escaped(endpoint)));
}

std::string EncodeWsdGet(std::string_view messageId, std::string_view endpoint) {
  return Envelope(endpoint, "http://schemas.xmlsoap.org/ws/2004/09/transfer/Get", messageId, "");
}

std::optional<std::vector<TWsdMatch>> DecodeWsdMatches(std::string_view xml,
                                                       std::string_view relatesTo) {
  pugi::xml_document document;
  if (!Load(document, xml))
    return std::nullopt;
  const pugi::xml_node envelope = document.document_element();
  if (XmlLocalName(envelope) != "Envelope")
    return std::nullopt;
  const pugi::xml_node header = Child(envelope, "Header");
  if (!relatesTo.empty() && TextOf(Child(header, "RelatesTo")) != relatesTo)
    return std::nullopt;
  const pugi::xml_node body = Child(envelope, "Body");
  pugi::xml_node matches = Child(body, "ProbeMatches");
  std::string_view matchName = "ProbeMatch";
  if (!matches) {
    matches = Child(body, "ResolveMatches");
    matchName = "ResolveMatch";
  }
  if (!matches)
    return std::nullopt;
  std::vector<TWsdMatch> result;
  for (const pugi::xml_node match : matches.children()) {
    if (match.type() != pugi::node_element || XmlLocalName(match) != matchName)
      continue;
    TWsdMatch entry;
    entry.Endpoint = TextOf(Path(match, {"EndpointReference", "Address"}));
    if (entry.Endpoint.empty())
      continue;
    entry.Types = TextOf(Child(match, "Types"));
    entry.XAddrs = SplitBlanks(Child(match, "XAddrs").child_value());
    result.push_back(std::move(entry));
    if (result.size() == kMaxWsdMatches)
      break;
  }
  return result;
}

std::optional<TWsdMetadata> DecodeWsdMetadata(std::string_view xml) {
  pugi::xml_document document;
  if (!Load(document, xml))
    return std::nullopt;
  const pugi::xml_node envelope = document.document_element();
  if (XmlLocalName(envelope) != "Envelope")
    return std::nullopt;
  const pugi::xml_node metadata = Child(Child(envelope, "Body"), "Metadata");
  if (!metadata)
    return std::nullopt;
  TWsdMetadata result;
  result.FriendlyName = TextOf(Descendant(Descendant(metadata, "ThisDevice"), "FriendlyName"));
  const pugi::xml_node model = Descendant(metadata, "ThisModel");
  result.ModelName = TextOf(Child(model, "ModelName"));
  result.Manufacturer = TextOf(Child(model, "Manufacturer"));
  result.Computer = TextOf(Descendant(metadata, "Computer"));
  return result;
}

TWsdComputer SplitWsdComputer(std::string_view computer) {
  TWsdComputer result;
  const auto slash = computer.find('/');
  result.Name = Trimmed(computer.substr(0, slash));
  if (slash != std::string_view::npos) {
    const auto rest = computer.substr(slash + 1);
    const auto colon = rest.find(':');
    if (colon != std::string_view::npos)
      result.Workgroup = Trimmed(rest.substr(colon + 1));
  }
  return result;
}

} // namespace ostrel::discovery
