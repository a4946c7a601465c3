#include "core/discovery/NeighborhoodBrowser.h"

#include "core/discovery/FakeNeighborhoodTransport.h"
#include "core/discovery/neighborhood/FixtureFile.h"
#include "core/probes/NodeStatusBuilder.h"
#include "core/probes/ProbeFakes.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace ostrel::discovery {
namespace {

using os::TDiscoveryAnswer;
using os::TDiscoveryQuery;
using test::TFakeNeighborhoodTransport;

using test::Lab;

std::string MessageIdOf(const std::string& xml) {
  std::smatch match;
  const std::regex id("<wsa:MessageID>([^<]+)</wsa:MessageID>");
  return std::regex_search(xml, match, id) ? match[1].str() : std::string{};
}

// A captured answer made to answer this query: its RelatesTo or transaction id set to ours.
std::string Relating(std::string fixture, const std::string& messageId) {
  return std::regex_replace(fixture, std::regex("<wsa:RelatesTo>[^<]+</wsa:RelatesTo>"),
                            "<wsa:RelatesTo>" + messageId + "</wsa:RelatesTo>");
}
std::string WithTransaction(std::string bytes, std::uint16_t id) {
  bytes[0] = static_cast<char>(id >> 8);
  bytes[1] = static_cast<char>(id & 0xFF);
  return bytes;
}
std::string HttpOk(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::vector<std::uint8_t> NodeStatusOfLabPc(const std::vector<std::uint8_t>& request) {
  const auto id = static_cast<std::uint16_t>((request.at(0) << 8) | request.at(1));
  return ostrel::test::TNodeStatusBuilder(id)
      .Add("LABPC01", 0x00, 0x0400)
      .Add("LABGROUP", 0x00, 0x8400)
      .Build();
}

// The lab's peers as captured: wsdd at .31, avahi at .32, a UPnP device at .33, nmbd at .11.
// The NetBIOS host also answers SSDP, pointing at a description on another host.
class NeighborhoodBrowserTest : public ::testing::Test {
protected:
  NeighborhoodBrowserTest() {
    Transport.OnCollect = [this](const TDiscoveryQuery& query) -> std::vector<TDiscoveryAnswer> {
      const std::string text = TFakeNeighborhoodTransport::TextOf(query);
      switch (query.Port) {
      case 3702: {
        const bool probe = text.find("discovery/Probe<") != std::string::npos;
        const std::string fixture =
            ostrel::test::DiscoveryFixture(probe ? "wsd-probe-match.xml" : "wsd-resolve-match.xml");
        std::string answer = Relating(fixture, MessageIdOf(text));
        if (!probe && !ResolveXAddr.empty())
          answer = std::regex_replace(answer, std::regex("<wsd:XAddrs>[^<]+</wsd:XAddrs>"),
                                      "<wsd:XAddrs>" + ResolveXAddr + "</wsd:XAddrs>");
        return {TFakeNeighborhoodTransport::Answer(Lab(31), answer)};
      }
      case 5353: {
        const bool services = text.find("_services") != std::string::npos;
        const std::string fixture =
            ostrel::test::DiscoveryFixture(services ? "mdns-services.bin" : "mdns-instances.bin");
        return {TFakeNeighborhoodTransport::Answer(
            Lab(32), WithTransaction(fixture, TFakeNeighborhoodTransport::TransactionOf(query)))};
      }
      case 1900:
        return {TFakeNeighborhoodTransport::Answer(
                    Lab(33), ostrel::test::DiscoveryFixture("ssdp-answer.txt")),
                TFakeNeighborhoodTransport::Answer(
                    Lab(11), "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nSERVER: Samba box\r\n"
                             "LOCATION: http://192.0.2.99:80/description.xml\r\n\r\n")};
      case 137: {
        std::string answer = "12348580000000010000000020434b414141414141414141414141414141414141"
                             "41414141414141414141414100002000010003f4800006" +
                             NetBIOSListed;
        std::string bytes;
        for (std::size_t i = 0; i < answer.size(); i += 2)
          bytes += static_cast<char>(std::stoi(answer.substr(i, 2), nullptr, 16));
        return {TFakeNeighborhoodTransport::Answer(
            Lab(11), WithTransaction(bytes, TFakeNeighborhoodTransport::TransactionOf(query)))};
      }
      default:
        return {};
      }
    };
    Transport.OnFetch =
        [](const TFakeNeighborhoodTransport::TFetch& fetch) -> std::optional<std::string> {
      if (fetch.Address == Lab(31) && fetch.Port == 5357)
        return HttpOk(Relating(ostrel::test::DiscoveryFixture("wsd-get-response.xml"),
                               MessageIdOf(fetch.Request)));
      if (fetch.Address == Lab(33) && fetch.Port == 49152)
        return HttpOk("<root><device><friendlyName>Lab media box (LABMEDIA)</friendlyName>"
                      "</device></root>");
      return std::nullopt;
    };
    NodeStatus.Answer = NodeStatusOfLabPc;
  }

  TNetworkWorkgroups Browse() {
    TNeighborhoodBrowser browser(Transport, NodeStatus, Resolver);
    TNeighborhoodOptions options;
    options.Interface = "eth0";
    options.Timeout = std::chrono::milliseconds{1000};
    options.Progress = [this](int done, int total, const std::string&) {
      const std::lock_guard guard(ProgressLock);
      Progress.emplace_back(done, total);
    };
    return browser.Browse(options);
  }

  TFakeNeighborhoodTransport Transport;
  ostrel::test::TFakeNodeStatusTransport NodeStatus;
  ostrel::test::TFakeResolver Resolver;
  std::string ResolveXAddr;
  std::string NetBIOSListed = "0000c000020b"; // flags and the address the name answer lists
  std::mutex ProgressLock;
  std::vector<std::pair<int, int>> Progress;
};

TEST_F(NeighborhoodBrowserTest, EveryProtocolFindsItsDeviceAndRecordsMergeByAddress) {
  const TNetworkWorkgroups found = Browse();
  struct TExpected {
    int Address;
    std::string Name, Description, Workgroup, Sources;
  };
  const std::vector<TExpected> expected = {
      {11, "LABPC01", "Samba box", "LABGROUP", "ssdp,netbios"},
      {31, "LABWSD", "WSD Device LABWSD", "LABGROUP", "wsd"},
      {32, "labnas", "Office Printer", "", "mdns"},
      {33, "LABMEDIA", "Lab media box", "", "ssdp"},
  };
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_EQ(found[i].Addresses, std::vector<net::TIPv4>{Lab(expected[i].Address)});
    EXPECT_EQ(found[i].Name, expected[i].Name);
    EXPECT_EQ(found[i].Description, expected[i].Description);
    EXPECT_EQ(found[i].Workgroup, expected[i].Workgroup);
    EXPECT_EQ(SourceNames(found[i].Sources), expected[i].Sources);
  }
  // Every query left through the chosen interface only; each protocol reported its end.
  for (const auto& query : Transport.Queries())
    EXPECT_EQ(query.Interface, "eth0");
  EXPECT_EQ(Progress.size(), 4U);
  EXPECT_EQ(NodeStatus.Asked, std::vector<net::TIPv4>{Lab(11)});
}

TEST_F(NeighborhoodBrowserTest, DescriptionsAreReadOnlyFromTheHostThatAnswered) {
  ResolveXAddr = "http://203.0.113.5:5357/elsewhere";
  const TNetworkWorkgroups found = Browse();
  for (const auto& fetch : Transport.Fetches()) {
    SCOPED_TRACE(net::IPv4ToStr(fetch.Address));
    EXPECT_TRUE(fetch.Address == Lab(33)) << "fetched from a host the answer named";
  }
  // The WS-Discovery device is still listed, by its address, without a name.
  ASSERT_GE(found.size(), 2U);
  EXPECT_EQ(found[1].Addresses, std::vector<net::TIPv4>{Lab(31)});
  EXPECT_EQ(found[1].Name, "");
}

// Answers come over UDP from sources anyone can forge, and may name any address: only
// addresses on the interface's networks are asked, fetched from or listed.
TEST_F(NeighborhoodBrowserTest, OnlyAddressesOnTheInterfacesNetworksAreAskedOrListed) {
  Transport.InterfaceNetworks = {{Lab(1), net::TIPv4::FromOctets(255, 255, 255, 240)}};
  NetBIOSListed = "0000cb007105"; // the NetBIOS node at .11 names 203.0.113.5 as its own
  const TNetworkWorkgroups found = Browse();
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].Addresses, std::vector<net::TIPv4>{Lab(11)});
  EXPECT_EQ(NodeStatus.Asked, std::vector<net::TIPv4>{Lab(11)});
  EXPECT_TRUE(Transport.Fetches().empty()) << "fetched from a host off the interface's networks";
}

// However many devices answer and however slowly their descriptions come, the browse ends
// within its Timeout and a small margin: no fetch starts after the deadline.
TEST_F(NeighborhoodBrowserTest, SlowDescriptionsDoNotStretchTheBrowse) {
  Transport.OnCollect = [](const TDiscoveryQuery& query) -> std::vector<TDiscoveryAnswer> {
    std::vector<TDiscoveryAnswer> answers;
    if (query.Port != 1900)
      return answers;
    for (int device = 100; device < 164; ++device)
      answers.push_back(TFakeNeighborhoodTransport::Answer(
          Lab(device), "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nLOCATION: http://" +
                           net::IPv4ToStr(Lab(device)) + ":80/d.xml\r\n\r\n"));
    return answers;
  };
  Transport.OnFetch = [](const TFakeNeighborhoodTransport::TFetch&) -> std::optional<std::string> {
    std::this_thread::sleep_for(std::chrono::milliseconds{400});
    return std::nullopt;
  };
  const auto start = std::chrono::steady_clock::now();
  const TNetworkWorkgroups found = Browse(); // Timeout 1 s
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(found.size(), 64U) << "every device is listed, with or without its description";
  EXPECT_LT(took, std::chrono::milliseconds{2200});
  EXPECT_LT(Transport.Fetches().size(), 64U);
}

TEST_F(NeighborhoodBrowserTest, AnInterfaceThatCannotSendIsAnError) {
  Transport.OnCollect = [](const TDiscoveryQuery& query) -> std::vector<TDiscoveryAnswer> {
    throw os::EDiscoveryError("there is no network interface '" + query.Interface + "'");
  };
  try {
    (void)Browse();
    FAIL() << "no error";
  } catch (const os::EDiscoveryError& error) {
    EXPECT_STREQ(error.what(), "there is no network interface 'eth0'");
  }
  TNeighborhoodBrowser browser(Transport, NodeStatus, Resolver);
  EXPECT_THROW((void)browser.Browse(TNeighborhoodOptions{}), os::EDiscoveryError);
}

TEST_F(NeighborhoodBrowserTest, SilentNetworkGivesAnEmptyList) {
  Transport.OnCollect = {};
  EXPECT_TRUE(Browse().empty());
  EXPECT_TRUE(Transport.Fetches().empty());
}

} // namespace
} // namespace ostrel::discovery
