#include "core/remote/WsmanXml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <random>
#include <sstream>

namespace ostrel::remote {

namespace {

constexpr const char* kNsSoap = "http://www.w3.org/2003/05/soap-envelope";
constexpr const char* kNsAddressing = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
constexpr const char* kNsWsman = "http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd";
constexpr const char* kNsMsWsman = "http://schemas.microsoft.com/wbem/wsman/1/wsman.xsd";
constexpr const char* kNsEnumeration = "http://schemas.xmlsoap.org/ws/2004/09/enumeration";
constexpr const char* kNsIdentity =
    "http://schemas.dmtf.org/wbem/wsman/identity/1/wsmanidentity.xsd";
constexpr const char* kAnonymous =
    "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous";
constexpr std::size_t kMaxDepth = 64;

std::string_view LocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view LocalName(const pugi::xml_attribute& attribute) {
  const std::string_view name = attribute.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& node, std::string_view local) {
  for (const auto& child : node.children())
    if (child.type() == pugi::node_element && LocalName(child) == local)
      return child;
  return {};
}

// The first element of that local name anywhere below the node (bounded depth).
pugi::xml_node Find(const pugi::xml_node& node, std::string_view local, std::size_t depth = 0) {
  if (depth > kMaxDepth)
    return {};
  for (const auto& child : node.children()) {
    if (child.type() != pugi::node_element)
      continue;
    if (LocalName(child) == local)
      return child;
    if (auto found = Find(child, local, depth + 1))
      return found;
  }
  return {};
}

std::string_view AttributeValue(const pugi::xml_node& node, std::string_view local) {
  for (const auto& attribute : node.attributes())
    if (LocalName(attribute) == local)
      return attribute.value();
  return {};
}

bool HasElementChildren(const pugi::xml_node& node) {
  return std::any_of(
      node.children().begin(), node.children().end(),
      [](const pugi::xml_node& child) { return child.type() == pugi::node_element; });
}

std::string Text(const pugi::xml_node& node) {
  std::string text;
  for (const auto& child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  return text;
}

std::string Trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool ParseXml(pugi::xml_document& document, std::string_view xml) {
  if (xml.empty())
    return false;
  return static_cast<bool>(
      document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8));
}

// --- building ---------------------------------------------------------------------------------

pugi::xml_node Element(pugi::xml_node parent, const char* name, std::string_view text = {}) {
  auto node = parent.append_child(name);
  if (!text.empty())
    node.text().set(std::string(text).c_str());
  return node;
}

void MustUnderstand(pugi::xml_node node, bool value = true) {
  node.append_attribute("s:mustUnderstand").set_value(value ? "true" : "false");
}

std::string Duration(long milliseconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "PT%ld.%03ldS", milliseconds / 1000, milliseconds % 1000);
  return buffer;
}

struct TEnvelope {
  pugi::xml_document Document;
  pugi::xml_node Body;
};

void StartEnvelope(TEnvelope& envelope, const TWsmanHeader& header) {
  auto root = envelope.Document.append_child("s:Envelope");
  root.append_attribute("xmlns:s").set_value(kNsSoap);
  root.append_attribute("xmlns:a").set_value(kNsAddressing);
  root.append_attribute("xmlns:w").set_value(kNsWsman);
  root.append_attribute("xmlns:p").set_value(kNsMsWsman);
  root.append_attribute("xmlns:n").set_value(kNsEnumeration);
  auto head = Element(root, "s:Header");
  Element(head, "a:To", header.To);
  if (!header.ResourceUri.empty())
    MustUnderstand(Element(head, "w:ResourceURI", header.ResourceUri));
  MustUnderstand(Element(Element(head, "a:ReplyTo"), "a:Address", kAnonymous));
  if (!header.Action.empty())
    MustUnderstand(Element(head, "a:Action", header.Action));
  MustUnderstand(Element(head, "w:MaxEnvelopeSize", std::to_string(header.MaxEnvelopeSize)));
  Element(head, "a:MessageID", header.MessageId);
  auto locale = Element(head, "w:Locale");
  locale.append_attribute("xml:lang").set_value(header.Locale.c_str());
  MustUnderstand(locale, false);
  auto dataLocale = Element(head, "p:DataLocale");
  dataLocale.append_attribute("xml:lang").set_value(header.Locale.c_str());
  MustUnderstand(dataLocale, false);
  Element(head, "w:OperationTimeout", Duration(header.OperationTimeoutMs));
  if (!header.Selectors.empty()) {
    auto set = Element(head, "w:SelectorSet");
    for (const auto& [name, value] : header.Selectors)
      Element(set, "w:Selector", value).append_attribute("Name").set_value(name.c_str());
  }
  if (!header.Options.empty()) {
    auto set = Element(head, "w:OptionSet");
    for (const auto& [name, value] : header.Options)
      Element(set, "w:Option", value).append_attribute("Name").set_value(name.c_str());
  }
  envelope.Body = Element(root, "s:Body");
}

std::string Save(const TEnvelope& envelope) {
  std::ostringstream out;
  envelope.Document.save(out, "", pugi::format_raw | pugi::format_no_declaration,
                         pugi::encoding_utf8);
  return out.str();
}

// --- reading values -----------------------------------------------------------------------------

std::string ObjectPath(const pugi::xml_node& reference) {
  const auto parameters = Child(reference, "ReferenceParameters");
  const std::string uri = Trimmed(Text(Child(parameters, "ResourceURI")));
  std::string path;
  if (uri.starts_with(kWsmanWmiPrefix)) {
    std::string rest = uri.substr(kWsmanWmiPrefix.size());
    const auto slash = rest.rfind('/');
    std::string nameSpace = slash == std::string::npos ? std::string() : rest.substr(0, slash);
    std::replace(nameSpace.begin(), nameSpace.end(), '/', '\\');
    path = (nameSpace.empty() ? "" : nameSpace + ":") +
           (slash == std::string::npos ? rest : rest.substr(slash + 1));
  } else {
    path = uri;
  }
  const auto set = Child(parameters, "SelectorSet");
  char separator = '.';
  for (const auto& selector : set.children()) {
    if (selector.type() != pugi::node_element || LocalName(selector) != "Selector")
      continue;
    const std::string value = Text(selector);
    path += separator;
    path += AttributeValue(selector, "Name");
    path += '=';
    path += IsWsmanInteger(value) ? value : "\"" + value + "\"";
    separator = ',';
  }
  return path;
}

TWsmanValue ReadValue(const pugi::xml_node& node) {
  if (AttributeValue(node, "nil") == "true")
    return {TWsmanValueKind::Nil, {}};
  if (!HasElementChildren(node))
    return {TWsmanValueKind::Text, Text(node)};
  if (const auto date = Child(node, "Datetime"))
    return {TWsmanValueKind::Datetime, CimDatetime(Trimmed(Text(date)))};
  if (const auto interval = Child(node, "Interval"))
    return {TWsmanValueKind::Interval, CimInterval(Trimmed(Text(interval)))};
  if (Child(node, "ReferenceParameters"))
    return {TWsmanValueKind::Reference, ObjectPath(node)};
  return {TWsmanValueKind::Object, {}};
}

TWsmanObject ReadObject(const pugi::xml_node& node) {
  TWsmanObject object;
  object.ClassName = LocalName(node);
  // An object of a subclass may come in its base class's element; its type names its class.
  std::string_view type = AttributeValue(node, "type");
  if (type.ends_with("_Type")) {
    type.remove_suffix(5);
    type = type.substr(type.find(':') == std::string_view::npos ? 0 : type.find(':') + 1);
    if (!type.empty())
      object.ClassName = type;
  }
  for (const auto& child : node.children()) {
    if (child.type() != pugi::node_element)
      continue;
    const std::string_view name = LocalName(child);
    auto same = std::find_if(object.Properties.begin(), object.Properties.end(),
                             [&](const TWsmanProperty& property) { return property.Name == name; });
    if (same == object.Properties.end()) {
      object.Properties.push_back({std::string(name), {}});
      same = std::prev(object.Properties.end());
    }
    same->Values.push_back(ReadValue(child));
  }
  return object;
}

} // namespace

// --- building -----------------------------------------------------------------------------------

std::string NewMessageId() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::array<unsigned char, 16> bytes{};
  for (auto& byte : bytes)
    byte = static_cast<unsigned char>(random());
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string id = "uuid:";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      id += '-';
    id += kHex[bytes[i] >> 4];
    id += kHex[bytes[i] & 15];
  }
  return id;
}

std::string BuildIdentify(const TWsmanHeader& header) {
  pugi::xml_document document;
  auto root = document.append_child("s:Envelope");
  root.append_attribute("xmlns:s").set_value(kNsSoap);
  root.append_attribute("xmlns:wsmid").set_value(kNsIdentity);
  Element(root, "s:Header");
  Element(Element(root, "s:Body"), "wsmid:Identify");
  (void)header;
  std::ostringstream out;
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

std::string BuildEnumerate(const TWsmanHeader& header, std::string_view wql,
                           std::size_t maxElements) {
  TEnvelope envelope;
  StartEnvelope(envelope, header);
  auto enumerate = Element(envelope.Body, "n:Enumerate");
  Element(enumerate, "w:OptimizeEnumeration");
  Element(enumerate, "w:MaxElements", std::to_string(maxElements));
  if (!wql.empty())
    Element(enumerate, "w:Filter", wql).append_attribute("Dialect").set_value(kWqlDialect.data());
  return Save(envelope);
}

std::string BuildPull(const TWsmanHeader& header, std::string_view context,
                      std::size_t maxElements) {
  TEnvelope envelope;
  StartEnvelope(envelope, header);
  auto pull = Element(envelope.Body, "n:Pull");
  Element(pull, "n:EnumerationContext", context);
  Element(pull, "n:MaxElements", std::to_string(maxElements));
  return Save(envelope);
}

std::string BuildRelease(const TWsmanHeader& header, std::string_view context) {
  TEnvelope envelope;
  StartEnvelope(envelope, header);
  Element(Element(envelope.Body, "n:Release"), "n:EnumerationContext", context);
  return Save(envelope);
}

std::string BuildGet(const TWsmanHeader& header) {
  TEnvelope envelope;
  StartEnvelope(envelope, header);
  return Save(envelope);
}

std::string BuildInvoke(TWsmanHeader header, std::string_view method,
                        const TWsmanPairs& parameters) {
  header.Action = header.ResourceUri + "/" + std::string(method);
  TEnvelope envelope;
  StartEnvelope(envelope, header);
  auto input = Element(envelope.Body, ("x:" + std::string(method) + "_INPUT").c_str());
  input.append_attribute("xmlns:x").set_value(header.ResourceUri.c_str());
  for (const auto& [name, value] : parameters)
    Element(input, ("x:" + name).c_str(), value);
  return Save(envelope);
}

namespace {

constexpr const char* kNsSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

bool IsName(std::string_view text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) == 0 &&
         std::all_of(text.begin(), text.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
         });
}

const std::string& CheckedName(const std::string& name) {
  if (!IsName(name))
    throw os::EWmiError("'" + name + "' is not a WMI name");
  return name;
}

} // namespace

std::string BuildMethodCall(TWsmanHeader header, std::string_view method,
                            const std::vector<os::TMethodArgument>& arguments) {
  CheckedName(std::string(method));
  header.Action = header.ResourceUri + "/" + std::string(method);
  TEnvelope envelope;
  StartEnvelope(envelope, header);
  auto input = Element(envelope.Body, ("x:" + std::string(method) + "_INPUT").c_str());
  input.append_attribute("xmlns:x").set_value(header.ResourceUri.c_str());
  const std::string classes = header.ResourceUri.substr(0, header.ResourceUri.rfind('/') + 1);
  for (const auto& argument : arguments) {
    auto element = Element(input, ("x:" + CheckedName(argument.Name)).c_str(),
                           argument.EmbeddedClass.empty() ? argument.Value : std::string());
    if (argument.EmbeddedClass.empty())
      continue;
    const std::string& className = CheckedName(argument.EmbeddedClass);
    element.append_attribute("xmlns:e").set_value((classes + className).c_str());
    element.append_attribute("xmlns:xsi").set_value(kNsSchemaInstance);
    element.append_attribute("xsi:type").set_value(("e:" + className + "_Type").c_str());
    for (const auto& property : argument.Embedded)
      Element(element, ("e:" + CheckedName(property.Name)).c_str(), property.Value);
  }
  return Save(envelope);
}

// --- reading ------------------------------------------------------------------------------------

std::vector<std::string> TWsmanObject::Texts(std::string_view name) const {
  std::vector<std::string> texts;
  for (const auto& property : Properties)
    if (property.Name == name)
      for (const auto& value : property.Values)
        if (value.Kind == TWsmanValueKind::Text)
          texts.push_back(value.Text);
  return texts;
}

std::string WsmanFaultText(std::string_view xml) {
  pugi::xml_document document;
  if (!ParseXml(document, xml))
    return {};
  const auto fault = Child(Child(document.document_element(), "Body"), "Fault");
  if (!fault)
    return {};
  const auto code = Child(fault, "Code");
  const std::string subcode = Trimmed(Text(Child(Child(code, "Subcode"), "Value")));
  std::string reason = Trimmed(Text(Child(Child(fault, "Reason"), "Text")));
  const auto detail = Child(fault, "Detail");
  std::string message;
  std::string number;
  if (const auto wsmanFault = Find(detail, "WSManFault")) {
    number = AttributeValue(wsmanFault, "Code");
    message = Trimmed(Text(Child(wsmanFault, "Message")));
    // A provider's fault nests the WMI error in the message.
    if (const auto inner = Find(Child(wsmanFault, "Message"), "WSManFault")) {
      if (!std::string_view(AttributeValue(inner, "Code")).empty())
        number = AttributeValue(inner, "Code");
      const std::string innerMessage = Trimmed(Text(Child(inner, "Message")));
      if (!innerMessage.empty())
        message = innerMessage;
    }
  }
  if (const auto wmiError = Find(detail, "MSFT_WmiError")) {
    const std::string wmiCode = Trimmed(Text(Child(wmiError, "error_Code")));
    if (!wmiCode.empty())
      number = wmiCode;
    const std::string wmiMessage = Trimmed(Text(Child(wmiError, "Message")));
    if (!wmiMessage.empty())
      message = wmiMessage;
  }
  std::string text = "WS-Management fault";
  if (!subcode.empty())
    text += " " + subcode;
  if (reason.empty())
    reason = Trimmed(Text(Child(code, "Value")));
  text += ": " + (reason.empty() ? std::string("no reason given") : reason);
  unsigned long value = 0;
  if (!number.empty() &&
      std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc()) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%08lX", value);
    text += std::string(" (error ") + hex + ")";
  }
  if (!message.empty() && message != reason)
    text += ": " + message;
  return text;
}

unsigned long WsmanFaultCode(std::string_view xml) {
  const std::string text = WsmanFaultText(xml);
  const auto at = text.find("(error 0x");
  unsigned long value = 0;
  if (at != std::string::npos)
    std::from_chars(text.data() + at + 9, text.data() + text.size(), value, 16);
  return value;
}

TWsmanAnswer ParseWsmanAnswer(std::string_view xml) {
  pugi::xml_document document;
  if (!ParseXml(document, xml))
    throw os::EWmiError("the WS-Management answer is not well-formed XML");
  const auto root = document.document_element();
  if (LocalName(root) != "Envelope")
    throw os::EWmiError("the WS-Management answer is not a SOAP envelope");
  const auto body = Child(root, "Body");
  if (!body)
    throw os::EWmiError("the WS-Management answer has no body");
  if (Child(body, "Fault"))
    throw os::EWmiError(WsmanFaultText(xml));
  TWsmanAnswer answer;
  answer.Action = Trimmed(Text(Child(Child(root, "Header"), "Action")));
  pugi::xml_node first;
  for (const auto& child : body.children())
    if (child.type() == pugi::node_element) {
      first = child;
      break;
    }
  if (!first)
    return answer;
  const std::string_view kind = LocalName(first);
  if (kind == "EnumerateResponse" || kind == "PullResponse") {
    answer.IsEnumeration = true;
    answer.EnumerationContext = Trimmed(Text(Child(first, "EnumerationContext")));
    answer.EndOfSequence = static_cast<bool>(Child(first, "EndOfSequence"));
    for (const auto& item : Child(first, "Items").children())
      if (item.type() == pugi::node_element)
        answer.Objects.push_back(ReadObject(item));
  } else {
    answer.Objects.push_back(ReadObject(first));
  }
  return answer;
}

} // namespace ostrel::remote
