#include "core/discovery/neighborhood/WsDiscovery.h"

#include "core/discovery/neighborhood/FixtureFile.h"

#include <gtest/gtest.h>

namespace ostrel::discovery {
namespace {

constexpr std::string_view kProbeId = "urn:uuid:00000000-0000-4000-8000-000000000001";
constexpr std::string_view kEndpoint = "urn:uuid:e5e61fb5-d685-5b50-9ba7-acb6e6962ef3";

TEST(WsDiscoveryTest, ReadsTheMatchesOfARealPeer) {
  const auto probe =
      DecodeWsdMatches(ostrel::test::DiscoveryFixture("wsd-probe-match.xml"), kProbeId);
  ASSERT_TRUE(probe);
  ASSERT_EQ(probe->size(), 1U);
  EXPECT_EQ(probe->front().Endpoint, kEndpoint);
  EXPECT_EQ(probe->front().Types, "wsdp:Device pub:Computer");
  EXPECT_TRUE(probe->front().XAddrs.empty()); // this peer leaves them to the ResolveMatch

  const auto resolve =
      DecodeWsdMatches(ostrel::test::DiscoveryFixture("wsd-resolve-match.xml"), "");
  ASSERT_TRUE(resolve);
  ASSERT_EQ(resolve->size(), 1U);
  EXPECT_EQ(resolve->front().Endpoint, kEndpoint);
  ASSERT_EQ(resolve->front().XAddrs.size(), 1U);
  EXPECT_TRUE(resolve->front().XAddrs[0].starts_with("http://192.0.2.31:5357/"));
}

TEST(WsDiscoveryTest, AnswersToAnotherMessageAreNotOurs) {
  EXPECT_FALSE(DecodeWsdMatches(ostrel::test::DiscoveryFixture("wsd-probe-match.xml"),
                                "urn:uuid:00000000-0000-4000-8000-000000000099"));
}

TEST(WsDiscoveryTest, MalformedEnvelopesGiveNothing) {
  const std::string head =
      R"(<e:Envelope xmlns:e="http://www.w3.org/2003/05/soap-envelope" xmlns:d="d" xmlns:a="a">)";
  struct TCase {
    std::string Name;
    std::string Xml;
    std::optional<std::size_t> Matches; // nullopt: no answer at all
  };
  const std::vector<TCase> cases = {
      {"empty", "", std::nullopt},
      {"not XML", "HTTP/1.1 200 OK\r\n\r\n", std::nullopt},
      {"cut short", head + "<e:Body><d:ProbeMatches><d:ProbeMatch>", std::nullopt},
      {"another root", "<Envelopes/>", std::nullopt},
      {"no body", head + "</e:Envelope>", std::nullopt},
      {"a Probe, not a match", head + "<e:Body><d:Probe/></e:Body></e:Envelope>", std::nullopt},
      {"a match without endpoint",
       head + "<e:Body><d:ProbeMatches><d:ProbeMatch><d:Types>x</d:Types></d:ProbeMatch>"
              "</d:ProbeMatches></e:Body></e:Envelope>",
       0},
      {"other prefixes, blanks around texts",
       head + "<e:Body><d:ProbeMatches><d:ProbeMatch><a:EndpointReference><a:Address> urn:x "
              "</a:Address></a:EndpointReference><d:XAddrs> http://h/1  http://h/2 </d:XAddrs>"
              "</d:ProbeMatch></d:ProbeMatches></e:Body></e:Envelope>",
       1},
      {"entity bomb refused",
       R"(<!DOCTYPE e [<!ENTITY a "aaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>)" + head +
           "<e:Body><d:ProbeMatches><d:ProbeMatch><a:EndpointReference><a:Address>&b;"
           "</a:Address></a:EndpointReference></d:ProbeMatch></d:ProbeMatches></e:Body>"
           "</e:Envelope>",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto matches = DecodeWsdMatches(c.Xml, "");
    ASSERT_EQ(matches.has_value(), c.Matches.has_value());
    if (matches) {
      EXPECT_EQ(matches->size(), *c.Matches);
    }
  }
  // Declared entities stay unexpanded text.
  const auto bomb = DecodeWsdMatches(cases[8].Xml, "");
  ASSERT_TRUE(bomb && bomb->size() == 1);
  EXPECT_EQ(bomb->front().Endpoint.find("aaaa"), std::string::npos);
  const auto spaced = DecodeWsdMatches(cases[7].Xml, "");
  ASSERT_TRUE(spaced && spaced->size() == 1);
  EXPECT_EQ(spaced->front().Endpoint, "urn:x");
  EXPECT_EQ(spaced->front().XAddrs, (std::vector<std::string>{"http://h/1", "http://h/2"}));
}

TEST(WsDiscoveryTest, ReadsTheMetadataOfARealPeer) {
  const auto metadata = DecodeWsdMetadata(ostrel::test::DiscoveryFixture("wsd-get-response.xml"));
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->FriendlyName, "WSD Device LABWSD");
  EXPECT_EQ(metadata->ModelName, "wsdd");
  EXPECT_EQ(metadata->Computer, "LABWSD/Workgroup:LABGROUP");
  EXPECT_FALSE(DecodeWsdMetadata(ostrel::test::DiscoveryFixture("wsd-probe-match.xml")));
  EXPECT_FALSE(DecodeWsdMetadata("<a"));
}

TEST(WsDiscoveryTest, SplitsTheComputerText) {
  struct TCase {
    std::string_view Text, Name, Workgroup;
  };
  for (const TCase& c : {TCase{"LABWSD/Workgroup:LABGROUP", "LABWSD", "LABGROUP"},
                         TCase{"PC1/Domain:corp.example", "PC1", "corp.example"},
                         TCase{"PC2", "PC2", ""}, TCase{"PC3/odd", "PC3", ""}, TCase{"", "", ""}}) {
    SCOPED_TRACE(c.Text);
    const auto computer = SplitWsdComputer(c.Text);
    EXPECT_EQ(computer.Name, c.Name);
    EXPECT_EQ(computer.Workgroup, c.Workgroup);
  }
}

TEST(WsDiscoveryTest, OurMessagesAreWellFormedAndEscapeOutsideTexts) {
  const std::string hostile = "urn:x</wsa:Address><evil/>&";
  for (const auto& message : {EncodeWsdProbe("urn:uuid:1"), EncodeWsdResolve("urn:uuid:2", hostile),
                              EncodeWsdGet("urn:uuid:3", hostile)}) {
    SCOPED_TRACE(message);
    EXPECT_EQ(message.find("<evil/>"), std::string::npos);
    EXPECT_NE(message.find("urn:uuid:"), std::string::npos);
  }
  // A Resolve names the endpoint so that the peer can match it.
  const std::string resolve = EncodeWsdResolve("urn:uuid:2", "urn:uuid:abc");
  EXPECT_NE(resolve.find("<wsa:Address>urn:uuid:abc</wsa:Address>"), std::string::npos);
  EXPECT_NE(EncodeWsdProbe("urn:uuid:1").find("<wsd:Types>wsdp:Device</wsd:Types>"),
            std::string::npos);
}

} // namespace
} // namespace ostrel::discovery
