#pragma once

#include "core/os/Wmi.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The SOAP envelopes of the WS-Management protocol as WinRM speaks it: building the requests and
// reading the answers, as pure functions over text.
namespace ostrel::remote {

inline constexpr std::string_view kWsmanWmiPrefix =
    "http://schemas.microsoft.com/wbem/wsman/1/wmi/";
inline constexpr std::string_view kWqlDialect = "http://schemas.microsoft.com/wbem/wsman/1/WQL";

using TWsmanPairs = std::vector<std::pair<std::string, std::string>>;

// What every request names in its header.
struct TWsmanHeader {
  std::string To;          // the endpoint URL
  std::string ResourceUri; // empty for Identify
  std::string Action;      // empty for Identify
  std::string MessageId;   // "uuid:..."
  std::size_t MaxEnvelopeSize = 512000;
  long OperationTimeoutMs = 60000;
  std::string Locale = "en-US";
  TWsmanPairs Selectors; // name, value
  TWsmanPairs Options;   // name, value
};

inline constexpr std::string_view kActionEnumerate =
    "http://schemas.xmlsoap.org/ws/2004/09/enumeration/Enumerate";
inline constexpr std::string_view kActionPull =
    "http://schemas.xmlsoap.org/ws/2004/09/enumeration/Pull";
inline constexpr std::string_view kActionRelease =
    "http://schemas.xmlsoap.org/ws/2004/09/enumeration/Release";
inline constexpr std::string_view kActionGet = "http://schemas.xmlsoap.org/ws/2004/09/transfer/Get";

// The request bodies. `wql` empty enumerates the resource URI's class; otherwise it is sent as a
// WQL filter. Invoke's action is ResourceUri + "/" + method (set by BuildInvoke).
[[nodiscard]] std::string BuildIdentify(const TWsmanHeader& header);
[[nodiscard]] std::string BuildEnumerate(const TWsmanHeader& header, std::string_view wql,
                                         std::size_t maxElements);
[[nodiscard]] std::string BuildPull(const TWsmanHeader& header, std::string_view context,
                                    std::size_t maxElements);
[[nodiscard]] std::string BuildRelease(const TWsmanHeader& header, std::string_view context);
[[nodiscard]] std::string BuildGet(const TWsmanHeader& header);
[[nodiscard]] std::string BuildInvoke(TWsmanHeader header, std::string_view method,
                                      const TWsmanPairs& parameters);
// Invoke with arguments that may be embedded instances: such an argument's element carries
// xsi:type="CLASS_Type" and holds the instance's properties in the namespace of that class (the
// class's URI beside the resource URI's class). Raises os::EWmiError for a method, argument,
// class or property name that is not a word.
[[nodiscard]] std::string BuildMethodCall(TWsmanHeader header, std::string_view method,
                                          const std::vector<os::TMethodArgument>& arguments);

// A new "uuid:..." message identifier (random, version 4).
[[nodiscard]] std::string NewMessageId();

// One value of a property as the XML gave it.
enum class TWsmanValueKind {
  Text,      // element text, as delivered
  Nil,       // xsi:nil="true"
  Object,    // an embedded object (child elements of no known form)
  Datetime,  // <cim:Datetime>: Text holds the CIM form already
  Interval,  // <cim:Interval>: Text holds the CIM form already
  Reference, // an endpoint reference: Text holds the object path
};

struct TWsmanValue {
  TWsmanValueKind Kind = TWsmanValueKind::Text;
  std::string Text;
  friend bool operator==(const TWsmanValue&, const TWsmanValue&) = default;
};

// A property; several values when the element was repeated (an array).
struct TWsmanProperty {
  std::string Name;
  std::vector<TWsmanValue> Values;
};

struct TWsmanObject {
  std::string ClassName; // from xsi:type ("p:CLASS_Type"), else the element's local name
  std::vector<TWsmanProperty> Properties;
  // The raw texts of the named property; empty when absent or null.
  [[nodiscard]] std::vector<std::string> Texts(std::string_view name) const;
};

struct TWsmanAnswer {
  std::string Action;
  std::string EnumerationContext;
  bool EndOfSequence = false;
  bool IsEnumeration = false;        // an EnumerateResponse or PullResponse
  std::vector<TWsmanObject> Objects; // the items; otherwise the body's element, if any
};

// Reads an answer envelope. Raises os::EWmiError for text that is not a SOAP envelope and for a
// fault (the text names the fault's reason, subcode, WS-Management or WMI code and message).
[[nodiscard]] TWsmanAnswer ParseWsmanAnswer(std::string_view xml);

// The fault text of an envelope, or empty when it holds no fault or is not XML.
[[nodiscard]] std::string WsmanFaultText(std::string_view xml);
// The WS-Management or WMI error code of a fault envelope (0 when none).
[[nodiscard]] unsigned long WsmanFaultCode(std::string_view xml);

// An optionally signed decimal integer, as WinRM writes integer values.
[[nodiscard]] bool IsWsmanInteger(std::string_view text);

// Property values as text: "NULL", "True"/"False", integer arrays joined by ";", other arrays by
// "|", "<CIM Object>", CIM date-times and intervals, object paths.
[[nodiscard]] std::string FormatWsmanProperty(const TWsmanProperty& property);
[[nodiscard]] os::TInstanceProperties FormatWsmanObject(const TWsmanObject& object);

// xsd:dateTime (2024-03-05T07:08:09.5+01:00) to the CIM form (20240305070809.500000+060);
// xsd:duration (P1DT2H3M4.5S) to the CIM interval (00000001020304.500000:000). Unchanged when
// the text has another form.
[[nodiscard]] std::string CimDatetime(std::string_view xsdDateTime);
[[nodiscard]] std::string CimInterval(std::string_view xsdDuration);

} // namespace ostrel::remote
