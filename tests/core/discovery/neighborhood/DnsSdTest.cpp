#include "core/discovery/neighborhood/DnsSd.h"

#include "core/discovery/neighborhood/FixtureFile.h"

#include <gtest/gtest.h>

namespace ostrel::discovery {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

const TDnsRecord* Find(const TDnsMessage& message, TDnsType type, std::string_view name) {
  for (const auto& record : message.Records)
    if (record.Type == static_cast<std::uint16_t>(type) && record.Name == name)
      return &record;
  return nullptr;
}

TEST(DnsSdTest, ReadsARealResponderAnswerWithCompressedNames) {
  const auto message =
      DecodeDnsMessage(Bytes(ostrel::test::DiscoveryFixture("mdns-instances.bin")));
  ASSERT_TRUE(message);
  EXPECT_TRUE(message->Response);
  EXPECT_EQ(message->Id, 0x4343);
  const auto* printer = Find(*message, TDnsType::PTR, "_ipp._tcp.local");
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->Target, "Office Printer._ipp._tcp.local");
  const auto* srv = Find(*message, TDnsType::SRV, "Office Printer._ipp._tcp.local");
  ASSERT_NE(srv, nullptr);
  EXPECT_EQ(srv->Target, "labnas.local");
  EXPECT_EQ(srv->Port, 631);
  const auto* txt = Find(*message, TDnsType::TXT, "Office Printer._ipp._tcp.local");
  ASSERT_NE(txt, nullptr);
  EXPECT_EQ(txt->Texts, (std::vector<std::string>{"ty=Lab Laser 9000"}));
  const auto* host = Find(*message, TDnsType::A, "labnas.local");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(net::IPv4ToStr(host->Address), "192.0.2.32");

  const auto services =
      DecodeDnsMessage(Bytes(ostrel::test::DiscoveryFixture("mdns-services.bin")));
  ASSERT_TRUE(services);
  std::vector<std::string> types;
  for (const auto& record : services->Records)
    types.push_back(record.Target);
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<std::string>{"_ipp._tcp.local", "_smb._tcp.local"}));
}

TEST(DnsSdTest, OurQueryReadsBackAsPtrQuestions) {
  const auto query = EncodeDnsQuery(0x1234, {"_services._dns-sd._udp.local", "_ipp._tcp.local"});
  const auto message = DecodeDnsMessage(query);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->Id, 0x1234);
  EXPECT_FALSE(message->Response);
  EXPECT_EQ(query[5], 2); // two questions
  // The question's name: length-prefixed labels and the root.
  const std::vector<std::uint8_t> first(query.begin() + 12, query.begin() + 12 + 10);
  EXPECT_EQ(first, (std::vector<std::uint8_t>{9, '_', 's', 'e', 'r', 'v', 'i', 'c', 'e', 's'}));
}

// A response header with one answer, then the given record bytes.
std::vector<std::uint8_t> OneAnswer(std::vector<std::uint8_t> record) {
  std::vector<std::uint8_t> out = {0, 1, 0x84, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

TEST(DnsSdTest, MalformedMessagesAreRefused) {
  struct TCase {
    std::string Name;
    std::vector<std::uint8_t> Message;
  };
  const std::vector<TCase> cases = {
      {"short header", {0, 1, 0x84, 0}},
      {"answer count without answers", OneAnswer({})},
      {"pointer to itself", OneAnswer({0xC0, 12, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4})},
      {"pointer forwards", OneAnswer({0xC0, 40, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4})},
      {"pointer cut short", OneAnswer({0xC0})},
      {"label past the end", OneAnswer({5, 'a', 'b'})},
      {"reserved label bits", OneAnswer({0x40, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0})},
      {"A record of three bytes", OneAnswer({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 3, 1, 2, 3})},
      {"data length past the end", OneAnswer({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 9, 1, 2, 3, 4})},
      {"TXT string past its record", OneAnswer({0, 0, 16, 0, 1, 0, 0, 0, 0, 0, 2, 5, 'a'})},
      {"SRV too short", OneAnswer({0, 0, 33, 0, 1, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 80})},
      {"PTR target beyond its record",
       OneAnswer({0, 0, 12, 0, 1, 0, 0, 0, 0, 0, 1, 3, 'a', 'b', 'c', 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(DecodeDnsMessage(c.Message));
  }
}

TEST(DnsSdTest, SplitsServiceInstanceNames) {
  struct TCase {
    std::string_view Name, Instance, Service;
  };
  for (const TCase& c :
       {TCase{"Office Printer._ipp._tcp.local", "Office Printer", "_ipp._tcp"},
        TCase{"My.Dotted NAS._smb._tcp.local", "My.Dotted NAS", "_smb._tcp"},
        TCase{"x._http._tcp", "x", "_http._tcp"}, TCase{"labnas.local", "labnas.local", ""},
        TCase{"odd._a.b._c.local", "odd._a.b._c.local", ""}}) {
    SCOPED_TRACE(c.Name);
    const auto split = SplitServiceInstance(c.Name);
    EXPECT_EQ(split.Instance, c.Instance);
    EXPECT_EQ(split.Service, c.Service);
  }
}

} // namespace
} // namespace ostrel::discovery
