#include "core/discovery/neighborhood/HttpMessage.h"
#include "core/discovery/neighborhood/Ssdp.h"

#include "core/discovery/neighborhood/FixtureFile.h"

#include <gtest/gtest.h>

namespace ostrel::discovery {
namespace {

TEST(SsdpTest, ReadsARealAnswer) {
  const auto answer = DecodeSsdpAnswer(ostrel::test::DiscoveryFixture("ssdp-answer.txt"));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Location, "http://192.0.2.33:49152/description.xml");
  EXPECT_EQ(answer->Server, "Linux/6.1 UPnP/1.0 LabBox/1.0");
  EXPECT_EQ(answer->Target, "upnp:rootdevice");
}

TEST(SsdpTest, OtherDatagramsAreNoAnswers) {
  const std::vector<std::string> datagrams = {
      "",
      EncodeSsdpSearch(1), // someone else's search
      "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nNT: upnp:rootdevice\r\n\r\n",
      "HTTP/1.1 404 Not Found\r\nST: x\r\n\r\n",
      "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1\r\n\r\n", // neither ST nor USN
      "HTTP/1.1 200 OK\r\nST x\r\n\r\n",                     // a line without colon
      "HTTP/1.1 2OO OK\r\nST: x\r\n\r\n",
      "HTTP/1.1 200\r\n",
      std::string("HTTP/1.1 200 OK\r\nST: \0x\r\n", 25),
  };
  for (const auto& datagram : datagrams) {
    SCOPED_TRACE(datagram);
    const auto answer = DecodeSsdpAnswer(datagram);
    if (datagram.find('\0') != std::string::npos) {
      // A NUL inside a value is kept as data, never a crash or a cut.
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->Target.size(), 2U);
      continue;
    }
    EXPECT_FALSE(answer);
  }
  // Header names are matched without regard to case; values are trimmed.
  const auto lower = DecodeSsdpAnswer("HTTP/1.1 200 OK\nst:  urn:x \nlocation:http://a/\n\n");
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->Target, "urn:x");
  EXPECT_EQ(lower->Location, "http://a/");
}

TEST(HttpMessageTest, ReadsBodiesByLengthChunksOrEnd) {
  struct TCase {
    std::string Name, Text;
    std::optional<std::string> Body;
  };
  const std::vector<TCase> cases = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello, and more", "hello"},
      {"to the end", "HTTP/1.0 200 OK\r\n\r\nall of it", "all of it"},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n6;x=y\r\npedia "
       "\r\n0\r\n\r\n",
       "Wikipedia "},
      {"length past the end", "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort", std::nullopt},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nx", std::nullopt},
      {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
       std::nullopt},
      {"chunk past the end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nff\r\nab",
       std::nullopt},
      {"huge chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffff\r\n",
       std::nullopt},
      {"no last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n",
       std::nullopt},
      {"no status line", "Content-Length: 1\r\n\r\nx", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto answer = DecodeHttpAnswer(c.Text);
    ASSERT_EQ(answer.has_value(), c.Body.has_value());
    if (answer) {
      EXPECT_EQ(answer->Body, *c.Body);
    }
  }
}

TEST(HttpMessageTest, ParsesOnlyPlainHttpUrls) {
  struct TCase {
    std::string Url;
    bool Valid;
    std::string Host;
    std::uint16_t Port;
    std::string Path;
  };
  const std::vector<TCase> cases = {
      {"http://192.0.2.31:5357/e5e6", true, "192.0.2.31", 5357, "/e5e6"},
      {"HTTP://host", true, "host", 80, "/"},
      {"http://host?x=1", true, "host", 80, "/?x=1"},
      {"https://host/", false, "", 0, ""},
      {"http://user@evil/", false, "", 0, ""},
      {"http://host:0/", false, "", 0, ""},
      {"http://host:99999/", false, "", 0, ""},
      {"http://:80/", false, "", 0, ""},
      {"http://[::1]/", false, "", 0, ""},
      {"http://host/a\r\nX-Injected: 1", false, "", 0, ""},
      {"http://host/a b", false, "", 0, ""},
      {"ftp://host/", false, "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Url);
    const auto url = ParseHttpUrl(c.Url);
    ASSERT_EQ(url.has_value(), c.Valid);
    if (!url)
      continue;
    EXPECT_EQ(url->Host, c.Host);
    EXPECT_EQ(url->Port, c.Port);
    EXPECT_EQ(url->Path, c.Path);
  }
}

TEST(HttpMessageTest, RequestsCloseTheConnectionAndCarryTheirBody) {
  const THttpUrl url{"192.0.2.31", 5357, "/x"};
  EXPECT_EQ(EncodeHttpRequest("POST", url, "application/soap+xml", "<a/>"),
            "POST /x HTTP/1.1\r\nHost: 192.0.2.31:5357\r\nConnection: close\r\nUser-Agent: "
            "Ostrel\r\nContent-Type: application/soap+xml\r\nContent-Length: 4\r\n\r\n<a/>");
  EXPECT_EQ(EncodeHttpRequest("GET", url, "", "").find("Content-Length"), std::string::npos);
}

TEST(SsdpTest, ReadsTheRootDeviceOfADescription) {
  const auto device = DecodeUpnpDescription(
      R"(<?xml version="1.0"?><root xmlns="urn:schemas-upnp-org:device-1-0"><device>)"
      R"(<friendlyName>Lab media box (LABMEDIA)</friendlyName><manufacturer>Lab</manufacturer>)"
      R"(<modelName>Box</modelName><deviceList><device><friendlyName>inner</friendlyName>)"
      R"(</device></deviceList></device></root>)");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->FriendlyName, "Lab media box (LABMEDIA)");
  EXPECT_EQ(device->ModelName, "Box");
  for (const std::string bad : {"", "<root>", "<other><device/></other>", "<root/>"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DecodeUpnpDescription(bad));
  }
}

} // namespace
} // namespace ostrel::discovery
