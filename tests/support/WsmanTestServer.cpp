#include "support/WsmanTestServer.h"

#include "core/settings/SameText.h"
#include "support/WqlTestFilter.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>

namespace ostrel::test {

namespace {

constexpr const char* kWmi = "http://schemas.microsoft.com/wbem/wsman/1/wmi/";
constexpr const char* kStdRegProv =
    "http://schemas.microsoft.com/wbem/wsman/1/wmi/root/default/StdRegProv";
constexpr const char* kEnvelopeStart =
    "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
    "xmlns:n=\"http://schemas.xmlsoap.org/ws/2004/09/enumeration\" "
    "xmlns:w=\"http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd\" xml:lang=\"en-US\">";

std::string Unescape(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        out += c;
        i += std::char_traits<char>::length(entity) - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced)
      out += text[i];
  }
  return out;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// The start of the first element of that local name: "<x:Name" or "<Name" followed by a blank,
// "/" or ">".
std::size_t ElementStart(const std::string& xml, const std::string& localName) {
  std::size_t at = 0;
  while ((at = xml.find(localName, at)) != std::string::npos) {
    const std::size_t end = at + localName.size();
    const bool boundary =
        end < xml.size() && (xml[end] == ' ' || xml[end] == '>' || xml[end] == '/');
    std::size_t open = at;
    while (open > 0 && xml[open - 1] != '<' && xml[open - 1] != '/' && xml[open - 1] != ' ' &&
           xml[open - 1] != '>')
      --open;
    const bool prefixed = open > 0 && xml[open - 1] == '<' && (open == at || xml[at - 1] == ':');
    if (boundary && prefixed)
      return open - 1;
    at = end;
  }
  return std::string::npos;
}

std::string Base64(const std::string& text) {
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string DecodeBase64(const std::string& text) {
  std::string out(3 * (text.size() / 4) + 3, '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0)
    return {};
  std::size_t size = static_cast<std::size_t>(length);
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
    --size; // EVP_DecodeBlock counts the padding as bytes
  out.resize(size);
  return out;
}

// The octet-stream part's header and the signature length in 4 little-endian bytes.
std::string OctetStreamHead(std::uint32_t length) {
  std::string out = "\tContent-Type: application/octet-stream\r\n";
  for (unsigned shift = 0; shift < 32; shift += 8)
    out += static_cast<char>((length >> shift) & 0xFFU);
  return out;
}

std::string Envelope(const std::string& action, const std::string& body) {
  return std::string(kEnvelopeStart) + "<s:Header><a:Action>" + action +
         "</a:Action><a:RelatesTo>uuid:00000000-0000-0000-0000-000000000000</a:RelatesTo>"
         "</s:Header><s:Body>" +
         body + "</s:Body></s:Envelope>";
}

std::string Wrap(const std::string& className, const std::string& nameSpace,
                 const std::string& properties) {
  return "<p:" + className + " xmlns:p=\"" + kWmi + nameSpace + "/" + className +
         "\" xmlns:cim=\"http://schemas.dmtf.org/wbem/wscim/1/common\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"p:" +
         className + "_Type\">" + properties + "</p:" + className + ">";
}

THttpTestResponse Fault(const std::string& subcode, const std::string& reason, unsigned long code,
                        const std::string& message) {
  return {500, WsmanFaultEnvelope(subcode, reason, code, message),
          "application/soap+xml;charset=UTF-8"};
}

THttpTestResponse Ok(const std::string& envelope) {
  return {200, envelope, "application/soap+xml;charset=UTF-8"};
}

} // namespace

std::string EnvelopeText(const std::string& xml, const std::string& localName) {
  const std::size_t start = ElementStart(xml, localName);
  if (start == std::string::npos)
    return {};
  const std::size_t close = xml.find('>', start);
  if (close == std::string::npos || xml[close - 1] == '/')
    return {};
  const std::size_t end = xml.find("</", close);
  return Unescape(xml.substr(close + 1, end - close - 1));
}

std::string EnvelopeAttribute(const std::string& xml, const std::string& localName,
                              const std::string& attribute) {
  const std::size_t start = ElementStart(xml, localName);
  if (start == std::string::npos)
    return {};
  const std::string tag = xml.substr(start, xml.find('>', start) - start);
  const std::size_t at = tag.find(" " + attribute + "=\"");
  if (at == std::string::npos)
    return {};
  const std::size_t value = at + attribute.size() + 3;
  return Unescape(tag.substr(value, tag.find('"', value) - value));
}

std::string WsmanFaultEnvelope(const std::string& subcode, const std::string& reason,
                               unsigned long code, const std::string& message) {
  return Envelope("http://schemas.dmtf.org/wbem/wsman/1/wsman/fault",
                  "<s:Fault><s:Code><s:Value>s:Sender</s:Value><s:Subcode><s:Value>" + subcode +
                      "</s:Value></s:Subcode></s:Code><s:Reason><s:Text xml:lang=\"en-US\">" +
                      reason +
                      "</s:Text></s:Reason><s:Detail><f:WSManFault "
                      "xmlns:f=\"http://schemas.microsoft.com/wbem/wsman/1/wsmanfault\" Code=\"" +
                      std::to_string(code) + "\" Machine=\"pc7\"><f:Message>" + message +
                      "</f:Message></f:WSManFault></s:Detail></s:Fault>");
}

TWsmanTestServer::TWsmanTestServer(const std::filesystem::path& cert,
                                   const std::filesystem::path& key, TWsmanFixtureData data)
    : FData(std::move(data)) {
  auto handler = [this](const THttpTestRequest& request) {
    return FData.RequireEncryption ? AnswerSealed(request) : Answer(request);
  };
  FServer = cert.empty() ? std::make_unique<THttpsTestServer>(handler)
                         : std::make_unique<THttpsTestServer>(cert, key, handler);
}

std::vector<THttpTestRequest> TWsmanTestServer::Accepted() const {
  if (FData.RequireEncryption) {
    const std::lock_guard lock(FUnsealedLock);
    return FUnsealed;
  }
  auto requests = FServer->Requests();
  if (!FData.User.empty()) {
    const std::string expected = "Basic " + Base64(FData.User + ":" + FData.Password);
    std::erase_if(requests, [&](const THttpTestRequest& request) {
      const auto found = request.Headers.find("authorization");
      return found == request.Headers.end() || found->second != expected;
    });
  }
  return requests;
}

std::vector<TWsmanInvocation> TWsmanTestServer::Invocations() const {
  const std::lock_guard lock(FInvocationsLock);
  return FInvocations;
}

THttpTestResponse TWsmanTestServer::AnswerMethod(const std::string& body, const std::string& action,
                                                 const std::string& uri) {
  TWsmanInvocation invocation;
  invocation.ClassName = uri.substr(uri.rfind('/') + 1);
  invocation.Method = action.substr(action.rfind('/') + 1);
  for (std::size_t at = ElementStart(body, "Selector"); at != std::string::npos;) {
    const std::string rest = body.substr(at);
    invocation.Selectors[EnvelopeAttribute(rest, "Selector", "Name")] =
        EnvelopeText(rest, "Selector");
    const std::size_t next = ElementStart(body.substr(at + 1), "Selector");
    at = next == std::string::npos ? next : at + 1 + next;
  }
  const std::string inputName = invocation.Method + "_INPUT";
  const std::size_t inputStart = ElementStart(body, inputName);
  if (inputStart != std::string::npos) {
    const std::size_t tagEnd = body.find('>', inputStart);
    const std::size_t end = body[tagEnd - 1] == '/' ? tagEnd + 1 : body.rfind("_INPUT>") + 7;
    invocation.Input = body.substr(inputStart, end - inputStart);
  }
  {
    const std::lock_guard lock(FInvocationsLock);
    FInvocations.push_back(invocation);
  }
  const auto method = FData.Methods.find(invocation.ClassName + "." + invocation.Method);
  if (method == FData.Methods.end())
    return Fault("w:ActionNotSupported", "The action is not supported by the service.",
                 2150858779UL, action);
  const TWsmanMethodAnswer answer = method->second(invocation);
  if (answer.FaultCode != 0)
    return Fault(answer.FaultSubcode, answer.FaultReason, answer.FaultCode, answer.FaultReason);
  const std::string outputName = invocation.Method + "_OUTPUT";
  return Ok(Envelope(action + "Response", "<p:" + outputName + " xmlns:p=\"" + uri + "\">" +
                                              answer.Output + "</p:" + outputName + ">"));
}

THttpTestResponse TWsmanTestServer::AnswerSealed(const THttpTestRequest& request) {
  const auto challenge = [](const std::string& token) {
    THttpTestResponse response{401, "", "text/plain"};
    response.Headers = {{"WWW-Authenticate", token.empty() ? "Negotiate" : "Negotiate " + token}};
    response.KeepOpen = true;
    return response;
  };
  auto& context = FContexts[request.Connection];
  const auto authorization = request.Headers.find("authorization");
  if (authorization != request.Headers.end() && authorization->second.starts_with("Negotiate ")) {
    if (!context || context->Established())
      context = std::make_unique<TGssAcceptor>();
    const auto token = DecodeBase64(authorization->second.substr(10));
    const auto step = context->Accept(token);
    if (step.Failed) {
      context.reset();
      auto refused = challenge({});
      refused.Body = step.Error;
      return refused;
    }
    if (!context->Established()) {
      auto next = challenge(Base64(step.Token));
      next.KeepOpen = !FData.CloseDuringLogon;
      return next;
    }
    if (request.Body.empty()) {
      THttpTestResponse done{200, "", "application/soap+xml;charset=UTF-8"};
      if (!step.Token.empty())
        done.Headers = {{"WWW-Authenticate", "Negotiate " + Base64(step.Token)}};
      done.KeepOpen = true;
      return done;
    }
    // A body sent with the last token is read as any other.
  }
  if (!context || !context->Established())
    return challenge({});
  // The body as the service reads it: pairs of parts, the first stating the original length,
  // the second "<4-byte length><signature><sealed>", up to the next boundary.
  const std::string type = ostrel::settings::AsciiLowerText(
      request.Headers.count("content-type") != 0 ? request.Headers.at("content-type")
                                                 : std::string());
  const std::string protocol = "application/http-spnego-session-encrypted";
  if (!type.starts_with("multipart/encrypted") || type.find(protocol) == std::string::npos)
    return challenge({}); // unencrypted traffic is refused
  const std::string boundary = "--Encrypted Boundary\r\n";
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < request.Body.size();) {
    const std::size_t start = request.Body.find(boundary, at);
    if (start == std::string::npos)
      break;
    const std::size_t next = request.Body.find("--Encrypted Boundary", start + boundary.size());
    pieces.push_back(
        request.Body.substr(start + boundary.size(),
                            next == std::string::npos ? next : next - start - boundary.size()));
    at = next == std::string::npos ? request.Body.size() : next;
  }
  std::string plain;
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
    const std::size_t length = pieces[i].find("Length=");
    const std::string stream = "\tContent-Type: application/octet-stream\r\n";
    if (length == std::string::npos || !pieces[i + 1].starts_with(stream))
      return {400, "bad framing", "text/plain"};
    const std::string payload = pieces[i + 1].substr(stream.size());
    std::uint32_t headerLength = 0;
    std::memcpy(&headerLength, payload.data(), std::min<std::size_t>(4, payload.size()));
    if (payload.size() < 4 || headerLength > payload.size() - 4)
      return {400, "bad signature length", "text/plain"};
    const auto part =
        context->Unseal(payload.substr(4, headerLength), payload.substr(4 + headerLength));
    if (!part || part->size() != std::stoul(pieces[i].substr(length + 7)))
      return {400, "the message does not verify", "text/plain"};
    plain += *part;
  }
  if (pieces.empty())
    return {400, "no sealed part", "text/plain"};
  THttpTestRequest inner = request;
  inner.Body = plain;
  {
    const std::lock_guard lock(FUnsealedLock);
    FUnsealed.push_back(inner);
  }
  THttpTestResponse answer = Answer(inner);
  auto [signature, sealed] = context->Seal(answer.Body);
  if (FData.TamperSealed)
    FData.TamperSealed(sealed);
  const auto length = static_cast<std::uint32_t>(signature.size());
  std::string body = "--Encrypted Boundary\r\n\tContent-Type: application/HTTP-SPNEGO-session-"
                     "encrypted\r\n\tOriginalContent: type=application/soap+xml;charset=UTF-8;"
                     "Length=" +
                     std::to_string(answer.Body.size()) + "\r\n" + boundary +
                     OctetStreamHead(length) + signature + sealed + "--Encrypted Boundary--\r\n";
  answer.Body = std::move(body);
  answer.ContentType = "multipart/encrypted;protocol=\"application/HTTP-SPNEGO-session-encrypted\""
                       ";boundary=\"Encrypted Boundary\"";
  answer.KeepOpen = true;
  return answer;
}

THttpTestResponse TWsmanTestServer::Answer(const THttpTestRequest& request) {
  if (!FData.User.empty()) {
    const auto found = request.Headers.find("authorization");
    if (found == request.Headers.end() ||
        found->second != "Basic " + Base64(FData.User + ":" + FData.Password)) {
      THttpTestResponse denied{401, "", "text/plain"};
      denied.Headers = {{"WWW-Authenticate", "Basic realm=\"WSMAN\""}};
      return denied;
    }
  }
  const std::string& body = request.Body;
  if (ElementStart(body, "Identify") != std::string::npos)
    return Ok(std::string("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                          "xmlns:wsmid=\"http://schemas.dmtf.org/wbem/wsman/identity/1/"
                          "wsmanidentity.xsd\"><s:Header/><s:Body><wsmid:IdentifyResponse>"
                          "<wsmid:ProtocolVersion>http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd"
                          "</wsmid:ProtocolVersion><wsmid:ProductVendor>Microsoft Corporation"
                          "</wsmid:ProductVendor><wsmid:ProductVersion>OS: 10.0.19045 SP: 0.0 "
                          "Stack: 3.0</wsmid:ProductVersion></wsmid:IdentifyResponse></s:Body>"
                          "</s:Envelope>"));
  const std::string action = EnvelopeText(body, "Action");
  const std::string uri = EnvelopeText(body, "ResourceURI");
  const std::string enumeration = "http://schemas.xmlsoap.org/ws/2004/09/enumeration/";

  const auto page = [&](std::vector<std::string> items, bool first) {
    const std::size_t count = std::min(items.size(), FData.PageSize);
    std::string listed;
    for (std::size_t i = 0; i < count; ++i)
      listed += items[i];
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count));
    std::string context;
    if (!items.empty()) {
      context = "uuid:ctx-" + std::to_string(++FNextContext);
      FOpen[context] = std::move(items);
    }
    const std::string tag = first ? "EnumerateResponse" : "PullResponse";
    const std::string itemsTag = first ? "w:Items" : "n:Items";
    const std::string endTag = first ? "<w:EndOfSequence/>" : "<n:EndOfSequence/>";
    return Ok(Envelope(enumeration + tag,
                       "<n:" + tag + ">" +
                           (context.empty()
                                ? ""
                                : "<n:EnumerationContext>" + context + "</n:EnumerationContext>") +
                           "<" + itemsTag + ">" + listed + "</" + itemsTag + ">" +
                           (context.empty() ? endTag : "") + "</n:" + tag + ">"));
  };

  if (action == enumeration + "Enumerate") {
    if (!uri.starts_with(kWmi))
      return Fault("w:DestinationUnreachable", "The resource URI is not supported.", 2150858770UL,
                   "unknown resource");
    const std::string rest = uri.substr(std::char_traits<char>::length(kWmi));
    const std::string nameSpace = rest.substr(0, rest.rfind('/'));
    std::string className = rest.substr(rest.rfind('/') + 1);
    if (className == "*") {
      if (EnvelopeAttribute(body, "Filter", "Dialect") !=
          "http://schemas.microsoft.com/wbem/wsman/1/WQL")
        return Fault("w:CannotProcessFilter", "The filter dialect is not supported.", 2150858898UL,
                     "");
      const std::string wql = ostrel::settings::AsciiLowerText(EnvelopeText(body, "Filter"));
      const std::size_t from = wql.find(" from ");
      if (from == std::string::npos)
        return Fault("w:CannotProcessFilter", "The WQL query is invalid.", 2147749911UL,
                     "Invalid query");
      className = EnvelopeText(body, "Filter").substr(from + 6);
      className = className.substr(0, className.find(' '));
    }
    std::optional<TWqlTestFilter> filter;
    if (FData.FilterWhere && uri.ends_with("/*")) {
      try {
        filter.emplace(WqlWhereClause(EnvelopeText(body, "Filter")));
      } catch (const std::invalid_argument&) {
        return Fault("w:CannotProcessFilter", "The WQL query is invalid.", 2147749911UL,
                     "Invalid query");
      }
    }
    std::vector<std::string> items;
    bool known = false;
    for (const auto& [name, objects] : FData.Classes) {
      const std::size_t colon = name.find(':');
      const std::string base = name.substr(0, colon);
      const std::string own = colon == std::string::npos ? name : name.substr(colon + 1);
      if (ostrel::settings::AsciiLowerText(base) != ostrel::settings::AsciiLowerText(className))
        continue;
      known = true;
      for (const auto& object : objects)
        if (!filter || filter->Matches([&](const std::string& property) {
              return std::optional<std::string>(EnvelopeText(object, property));
            }))
          items.push_back(Wrap(own, nameSpace, object));
    }
    if (!known)
      return Fault(
          "w:InvalidParameter",
          "The WS-Management service cannot process the request. "
          "The WMI service or the WMI provider returned an unknown error: HRESULT 0x80041010 ",
          2147749904UL, "Invalid class ");
    return page(std::move(items), true);
  }
  if (action == enumeration + "Pull") {
    const auto open = FOpen.find(EnvelopeText(body, "EnumerationContext"));
    if (open == FOpen.end())
      return Fault("n:InvalidEnumerationContext", "The enumeration context is not valid.",
                   2150858767UL, "");
    auto items = std::move(open->second);
    FOpen.erase(open);
    return page(std::move(items), false);
  }
  if (action == enumeration + "Release") {
    FOpen.erase(EnvelopeText(body, "EnumerationContext"));
    return Ok(Envelope(enumeration + "ReleaseResponse", ""));
  }
  if (action == "http://schemas.xmlsoap.org/ws/2004/09/transfer/Get") {
    if (!uri.ends_with("/Win32_SID") || EnvelopeAttribute(body, "Selector", "Name") != "SID")
      return Fault("w:InvalidSelectors", "The selectors for the resource are not valid.",
                   2150858843UL, "");
    const auto found = FData.Sids.find(EnvelopeText(body, "Selector"));
    if (found == FData.Sids.end())
      return Fault("w:ObjectNotFound",
                   "The WS-Management service cannot process the request. The "
                   "WMI service or the WMI provider returned an unknown error: HRESULT 0x80041002 ",
                   2147749890UL, "Not found ");
    return Ok(Envelope("http://schemas.xmlsoap.org/ws/2004/09/transfer/GetResponse",
                       Wrap("Win32_SID", "root/cimv2",
                            "<p:AccountName>" + Escape(found->second.first) +
                                "</p:AccountName><p:BinaryRepresentation>1</p:BinaryRepresentation>"
                                "<p:BinaryRepresentation>5</p:BinaryRepresentation>"
                                "<p:ReferencedDomainName>" +
                                Escape(found->second.second) + "</p:ReferencedDomainName><p:SID>" +
                                found->first + "</p:SID><p:SidLength>28</p:SidLength>")));
  }
  if (action.starts_with(std::string(kStdRegProv) + "/")) {
    const std::string method = action.substr(std::char_traits<char>::length(kStdRegProv) + 1);
    const std::string hive = EnvelopeText(body, "hDefKey") == "2147483651" ? "HKU" : "HKLM";
    const std::string subKey = EnvelopeText(body, "sSubKeyName");
    const std::string path = subKey.empty() ? hive : hive + "\\" + subKey;
    const std::string valueName = EnvelopeText(body, "sValueName");
    std::string output;
    std::string result = "2"; // not found
    const auto key = FData.Registry.find(path);
    const auto value =
        key == FData.Registry.end() ? decltype(key->second.end()){} : key->second.find(valueName);
    const bool hasValue = key != FData.Registry.end() && value != key->second.end();
    if (method == "EnumKey") {
      std::set<std::string> seen;
      bool exists = key != FData.Registry.end();
      for (const auto& [name, values] : FData.Registry) {
        if (!name.starts_with(path + "\\"))
          continue;
        exists = true;
        const std::string child =
            name.substr(path.size() + 1, name.find('\\', path.size() + 1) - path.size() - 1);
        if (seen.insert(child).second)
          output += "<p:sNames>" + Escape(child) + "</p:sNames>";
      }
      if (exists)
        result = "0";
    } else if (method == "GetStringValue" && hasValue) {
      if (value->second.starts_with("dword:") || value->second.starts_with("expand:"))
        result = "2147749893";
      else {
        result = "0";
        output = "<p:sValue>" + Escape(value->second) + "</p:sValue>";
      }
    } else if (method == "GetExpandedStringValue" && hasValue) {
      if (value->second.starts_with("expand:")) {
        result = "0";
        output = "<p:sValue>" + Escape(value->second.substr(7)) + "</p:sValue>";
      } else {
        result = "2147749893";
      }
    } else if (method == "GetDWORDValue" && hasValue) {
      if (value->second.starts_with("dword:")) {
        result = "0";
        output = "<p:uValue>" + value->second.substr(6) + "</p:uValue>";
      } else {
        result = "2147749893";
      }
    } else if (method != "GetStringValue" && method != "GetExpandedStringValue" &&
               method != "GetDWORDValue") {
      return Fault("w:ActionNotSupported", "The action is not supported.", 2150858779UL, method);
    }
    return Ok(Envelope(action + "Response", "<p:" + method + "_OUTPUT xmlns:p=\"" + kStdRegProv +
                                                "\">" + output + "<p:ReturnValue>" + result +
                                                "</p:ReturnValue></p:" + method + "_OUTPUT>"));
  }
  if (uri.starts_with(kWmi) && action.starts_with(uri + "/"))
    return AnswerMethod(body, action, uri);
  return Fault("a:ActionNotSupported", "The action is not supported by the service.", 2150858779UL,
               action);
}

} // namespace ostrel::test
