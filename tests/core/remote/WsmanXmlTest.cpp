#include "core/remote/WsmanXml.h"
#include "support/WsmanTestServer.h"

#include <gtest/gtest.h>

namespace ostrel::remote {
namespace {

std::string Answer(const std::string& body) {
  return "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
         "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
         "xmlns:n=\"http://schemas.xmlsoap.org/ws/2004/09/enumeration\" "
         "xmlns:w=\"http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd\"><s:Header><a:Action>"
         "http://schemas.xmlsoap.org/ws/2004/09/enumeration/EnumerateResponse</a:Action>"
         "</s:Header><s:Body>" +
         body + "</s:Body></s:Envelope>";
}

// An adapter configuration as WinRM writes it: arrays as repeated elements, nulls, date-times,
// an embedded object and a reference.
const std::string kAdapter =
    "<n:EnumerateResponse><n:EnumerationContext>uuid:C1</n:EnumerationContext><w:Items>"
    "<p:Win32_NetworkAdapterConfiguration "
    "xmlns:p=\"http://schemas.microsoft.com/wbem/wsman/1/wmi/root/cimv2/"
    "Win32_NetworkAdapterConfiguration\" xmlns:cim=\"http://schemas.dmtf.org/wbem/wscim/1/common\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<p:Caption>[00000007] Intel(R) Ethernet</p:Caption>"
    "<p:DHCPEnabled>true</p:DHCPEnabled>"
    "<p:DNSEnabledForWINSResolution>false</p:DNSEnabledForWINSResolution>"
    "<p:DHCPLeaseObtained><cim:Datetime>2024-03-05T07:08:09.5+01:00</cim:Datetime>"
    "</p:DHCPLeaseObtained>"
    "<p:DNSDomain xsi:nil=\"true\"/>"
    "<p:IPAddress>192.168.1.7</p:IPAddress><p:IPAddress>fe80::1</p:IPAddress>"
    "<p:GatewayCostMetric>0</p:GatewayCostMetric><p:GatewayCostMetric>256</p:GatewayCostMetric>"
    "<p:Index>7</p:Index>"
    "<p:MTU>00150</p:MTU>"
    "<p:Weight>0.30000000000000004</p:Weight>"
    "<p:Scale>1.5E+10</p:Scale>"
    "<p:Version>1.10</p:Version>"
    "<p:Uptime><cim:Interval>P1DT2H3M4.25S</cim:Interval></p:Uptime>"
    "<p:Settings xsi:type=\"p:Inner_Type\"><p:Name>x</p:Name></p:Settings>"
    "<p:Adapter><a:Address>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous"
    "</a:Address><a:ReferenceParameters><w:ResourceURI>"
    "http://schemas.microsoft.com/wbem/wsman/1/wmi/root/cimv2/Win32_NetworkAdapter"
    "</w:ResourceURI><w:SelectorSet><w:Selector Name=\"DeviceID\">7</w:Selector>"
    "<w:Selector Name=\"Kind\">a&amp;b</w:Selector></w:SelectorSet></a:ReferenceParameters>"
    "</p:Adapter>"
    "<p:Roles>A|B</p:Roles><p:Roles></p:Roles><p:Roles>C</p:Roles>"
    "</p:Win32_NetworkAdapterConfiguration></w:Items></n:EnumerateResponse>";

TEST(WsmanXmlTest, ObjectPropertiesKeepTheirOrderAndTakeTheirTextForms) {
  const auto answer = ParseWsmanAnswer(Answer(kAdapter));
  EXPECT_TRUE(answer.IsEnumeration);
  EXPECT_EQ(answer.EnumerationContext, "uuid:C1");
  EXPECT_FALSE(answer.EndOfSequence);
  ASSERT_EQ(answer.Objects.size(), 1U);
  EXPECT_EQ(answer.Objects[0].ClassName, "Win32_NetworkAdapterConfiguration");
  const os::TInstanceProperties expected = {
      {"Caption", "[00000007] Intel(R) Ethernet"},
      {"DHCPEnabled", "True"},
      {"DNSEnabledForWINSResolution", "False"},
      {"DHCPLeaseObtained", "20240305070809.500000+060"},
      {"DNSDomain", "NULL"},
      {"IPAddress", "192.168.1.7|fe80::1"},
      {"GatewayCostMetric", "0;256"},
      {"Index", "7"},
      // Integers and strings cannot be told apart in the XML: the digits stay as delivered.
      {"MTU", "00150"},
      // Reals with more digits than 15 significant ones, or an exponent, are shown as WMI does;
      // shorter decimal texts stay whole, since they may be strings such as versions.
      {"Weight", "0.3"},
      {"Scale", "15000000000"},
      {"Version", "1.10"},
      {"Uptime", "00000001020304.250000:000"},
      {"Settings", "<CIM Object>"},
      {"Adapter", "root\\cimv2:Win32_NetworkAdapter.DeviceID=7,Kind=\"a&b\""},
      // Each element of a string array is kept whole, also an empty one.
      {"Roles", "A|B||C"},
  };
  EXPECT_EQ(FormatWsmanObject(answer.Objects[0]), expected);
}

TEST(WsmanXmlTest, DateTimesAndIntervalsBecomeTheirCimForms) {
  const std::pair<std::string, std::string> dates[] = {
      {"2024-03-05T07:08:09Z", "20240305070809.000000+000"},
      {"2024-03-05T07:08:09.1234567-05:30", "20240305070809.123456-330"},
      {"2024-03-05T07:08:09", "20240305070809.000000+000"},
      {"2024-03-05", "2024-03-05"},                         // a date alone: as delivered
      {"2024-03-05T07:08:09+01", "2024-03-05T07:08:09+01"}, // malformed: as delivered
      {"20240305070809.000000+060", "20240305070809.000000+060"},
      {"", ""},
  };
  for (const auto& [in, out] : dates)
    EXPECT_EQ(CimDatetime(in), out) << in;
  const std::pair<std::string, std::string> intervals[] = {
      {"PT0S", "00000000000000.000000:000"},
      {"P3D", "00000003000000.000000:000"},
      {"PT25H61M", "00000001020100.000000:000"}, // carried into the next field
      {"P1DT0.000001S", "00000001000000.000001:000"},
      {"P1Y", "P1Y"}, // months and years have no fixed length
      {"PT1.5H", "PT1.5H"},
      {"P", "P"},
      {"PTS", "PTS"},
  };
  for (const auto& [in, out] : intervals)
    EXPECT_EQ(CimInterval(in), out) << in;
}

TEST(WsmanXmlTest, FaultsAndBrokenAnswersGiveClearErrors) {
  struct TCase {
    std::string Name;
    std::string Xml;
    std::vector<std::string> Parts; // all must be in the error text
  };
  const TCase cases[] = {
      {"WMI error through WinRM",
       ostrel::test::WsmanFaultEnvelope("w:InvalidParameter", "The WMI service returned an error.",
                                        2147749904UL, "Invalid class "),
       {"WS-Management fault w:InvalidParameter", "The WMI service returned an error.",
        "0x80041010", "Invalid class"}},
      {"WMI error object",
       Answer("<s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text>"
              "Failed</s:Text></s:Reason><s:Detail><p:MSFT_WmiError xmlns:p=\"x\">"
              "<p:Message>Access denied </p:Message><p:error_Code>2147749891</p:error_Code>"
              "</p:MSFT_WmiError></s:Detail></s:Fault>"),
       {"Failed", "0x80041003", "Access denied"}},
      {"nested provider fault",
       Answer("<s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text>"
              "Provider failed</s:Text></s:Reason><s:Detail><f:WSManFault xmlns:f=\"f\" "
              "Code=\"2150859193\"><f:Message><f:ProviderFault><f:WSManFault Code=\"5\">"
              "<f:Message>Access is denied. </f:Message></f:WSManFault></f:ProviderFault>"
              "</f:Message></f:WSManFault></s:Detail></s:Fault>"),
       {"Provider failed", "(error 0x00000005)", "Access is denied."}},
      {"fault without reason",
       Answer("<s:Fault><s:Code><s:Value>s:Sender</s:Value></s:Code></s:Fault>"),
       {"WS-Management fault: s:Sender"}},
      {"not XML", "HTTP/1.1 garbage <<<", {"not well-formed XML"}},
      {"empty", "", {"not well-formed XML"}},
      {"truncated", Answer(kAdapter).substr(0, 300), {"not well-formed XML"}},
      {"another document", "<html><body>hi</body></html>", {"not a SOAP envelope"}},
      {"no body", "<s:Envelope xmlns:s=\"x\"><s:Header/></s:Envelope>", {"has no body"}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.Name);
    try {
      (void)ParseWsmanAnswer(item.Xml);
      ADD_FAILURE() << "no error";
    } catch (const os::EWmiError& error) {
      for (const auto& part : item.Parts)
        EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(WsmanFaultCode(cases[0].Xml), 0x80041010UL);
  EXPECT_EQ(WsmanFaultCode(Answer(kAdapter)), 0UL);
  EXPECT_EQ(WsmanFaultText(Answer(kAdapter)), "");
}

TEST(WsmanXmlTest, RequestsCarryTheHeadersAndEscapeWhatTheyQuote) {
  TWsmanHeader header;
  header.To = "https://pc7:5986/wsman";
  header.ResourceUri = "http://schemas.microsoft.com/wbem/wsman/1/wmi/root/cimv2/*";
  header.Action = std::string(kActionEnumerate);
  header.MessageId = NewMessageId();
  header.OperationTimeoutMs = 20500;
  const std::string wql = "select * from Win32_Service where Name = \"a<b&c\"";
  const std::string enumerate = BuildEnumerate(header, wql, 25);
  EXPECT_EQ(ostrel::test::EnvelopeText(enumerate, "To"), header.To);
  EXPECT_EQ(ostrel::test::EnvelopeText(enumerate, "ResourceURI"), header.ResourceUri);
  EXPECT_EQ(ostrel::test::EnvelopeText(enumerate, "Action"), kActionEnumerate);
  EXPECT_EQ(ostrel::test::EnvelopeText(enumerate, "MessageID"), header.MessageId);
  EXPECT_EQ(ostrel::test::EnvelopeText(enumerate, "MaxEnvelopeSize"), "512000");
  EXPECT_EQ(ostrel::test::EnvelopeText(enumerate, "OperationTimeout"), "PT20.500S");
  EXPECT_EQ(ostrel::test::EnvelopeAttribute(enumerate, "Locale", "xml:lang"), "en-US");
  EXPECT_EQ(ostrel::test::EnvelopeText(enumerate, "Address"),
            "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous");
  EXPECT_NE(enumerate.find("<w:OptimizeEnumeration"), std::string::npos);
  EXPECT_EQ(ostrel::test::EnvelopeText(enumerate, "MaxElements"), "25");
  EXPECT_EQ(ostrel::test::EnvelopeAttribute(enumerate, "Filter", "Dialect"), kWqlDialect);
  EXPECT_EQ(ostrel::test::EnvelopeText(enumerate, "Filter"), wql);
  EXPECT_EQ(enumerate.find("a<b"), std::string::npos) << "the query must be escaped";
  EXPECT_TRUE(BuildEnumerate(header, "", 25).find("Filter") == std::string::npos);

  const std::string id = header.MessageId;
  ASSERT_EQ(id.size(), 41U);
  EXPECT_EQ(id.substr(0, 5), "uuid:");
  EXPECT_EQ(id[19], '4'); // version 4
  EXPECT_NE(NewMessageId(), id);

  header.ResourceUri = "http://schemas.microsoft.com/wbem/wsman/1/wmi/root/default/StdRegProv";
  header.Selectors = {{"SID", "S-1-5-18"}};
  const std::string invoke =
      BuildInvoke(header, "GetStringValue", {{"hDefKey", "2147483650"}, {"sSubKeyName", "A\\B"}});
  EXPECT_EQ(ostrel::test::EnvelopeText(invoke, "Action"), header.ResourceUri + "/GetStringValue");
  EXPECT_EQ(ostrel::test::EnvelopeAttribute(invoke, "Selector", "Name"), "SID");
  EXPECT_EQ(ostrel::test::EnvelopeText(invoke, "Selector"), "S-1-5-18");
  EXPECT_EQ(ostrel::test::EnvelopeAttribute(invoke, "GetStringValue_INPUT", "xmlns:x"),
            header.ResourceUri);
  EXPECT_EQ(ostrel::test::EnvelopeText(invoke, "sSubKeyName"), "A\\B");

  const std::string pull = BuildPull(header, "uuid:C&1", 7);
  EXPECT_EQ(ostrel::test::EnvelopeText(pull, "EnumerationContext"), "uuid:C&1");
  EXPECT_EQ(ostrel::test::EnvelopeText(BuildRelease(header, "uuid:C2"), "EnumerationContext"),
            "uuid:C2");
}

TEST(WsmanXmlTest, DeepNestingAndOddItemsDoNotBreakTheReader) {
  std::string deep;
  for (int i = 0; i < 5000; ++i)
    deep += "<x>";
  for (int i = 0; i < 5000; ++i)
    deep += "</x>";
  const std::string nested =
      Answer("<s:Fault><s:Detail><f:WSManFault Code=\"1\"><f:Message>" + deep +
             "</f:Message>"
             "</f:WSManFault></s:Detail></s:Fault>");
  EXPECT_THROW((void)ParseWsmanAnswer(nested), os::EWmiError);
  const auto answer = ParseWsmanAnswer(
      Answer("<n:PullResponse><n:Items>text<p:A><p:B/></p:A><p:CIM_LogicalDisk xmlns:xsi=\"x\" "
             "xsi:type=\"p:Win32_LogicalDisk_Type\"/><p:C xsi:type=\"_Type\"/></n:Items>"
             "<n:EndOfSequence/></n:PullResponse>"));
  EXPECT_TRUE(answer.EndOfSequence);
  ASSERT_EQ(answer.Objects.size(), 3U);
  EXPECT_EQ(FormatWsmanObject(answer.Objects[0]), (os::TInstanceProperties{{"B", ""}}));
  EXPECT_EQ(answer.Objects[0].ClassName, "A");
  EXPECT_EQ(answer.Objects[1].ClassName, "Win32_LogicalDisk");
  EXPECT_EQ(answer.Objects[2].ClassName, "C");
}

} // namespace
} // namespace ostrel::remote
