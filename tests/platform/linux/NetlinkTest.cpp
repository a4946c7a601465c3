#include "platform/linux/Netlink.h"
#include "platform/linux/RouteLookup.h"

#include <gtest/gtest.h>

#include <linux/if_arp.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace ostrel::platform::linux_os {
namespace {

// Recorded by tests/data/platform/netlink/record.sh.
std::vector<std::uint8_t> Fixture(const std::string& name) {
  std::ifstream file(std::string(OSTREL_TEST_DATA_DIR) + "/platform/netlink/" + name,
                     std::ios::binary);
  EXPECT_TRUE(file) << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every message of a recorded dump, parsed with parse.
template <typename TParse>
auto ParseDump(const std::string& name, std::uint32_t sequence, TParse parse) {
  const auto bytes = Fixture(name);
  std::vector<typename decltype(parse(TBytes{}))::value_type> items;
  // The datagrams of a dump lie back to back in the fixture, all of them aligned.
  const TNetlinkBatch batch = SplitNetlinkMessages(bytes, sequence);
  EXPECT_FALSE(batch.Malformed) << name;
  EXPECT_EQ(batch.Error, 0) << name;
  for (const TBytes message : batch.Messages) {
    if (auto item = parse(message))
      items.push_back(*item);
  }
  const bool done = batch.Done;
  EXPECT_TRUE(done) << name << " ends with NLMSG_DONE";
  return items;
}

const os::TOsLink* LinkNamed(const std::vector<os::TOsLink>& links, const std::string& name) {
  const auto found = std::find_if(links.begin(), links.end(),
                                  [&](const os::TOsLink& link) { return link.Name == name; });
  return found == links.end() ? nullptr : &*found;
}

TEST(NetlinkTest, LinksOfTheRecordedNamespace) {
  const auto links = ParseDump("links.bin", 1, ParseLinkMessage);
  ASSERT_EQ(links.size(), 4U) << "lo, wan0, lan0 and lan0's peer";
  const os::TOsLink* lo = LinkNamed(links, "lo");
  ASSERT_NE(lo, nullptr);
  EXPECT_TRUE(lo->Loopback);
  EXPECT_EQ(lo->IfType, 24U);

  const os::TOsLink* wan = LinkNamed(links, "wan0");
  ASSERT_NE(wan, nullptr);
  EXPECT_EQ(wan->Index, 2U);
  EXPECT_EQ(wan->Alias, "uplink");
  EXPECT_EQ(wan->Driver, "veth");
  EXPECT_EQ(wan->Mac, (std::vector<std::uint8_t>{0x02, 0, 0, 0, 0, 0x40}));
  EXPECT_EQ(wan->Mtu, 1400U);
  EXPECT_EQ(wan->IfType, 6U);
  EXPECT_TRUE(wan->AdminUp);
  EXPECT_TRUE(wan->Carrier);
  EXPECT_EQ(wan->OperState, os::TLinkOperState::Up);
  EXPECT_GE(wan->ReceivedBytes, 3000U) << "three 1000-byte datagrams came in";
  EXPECT_GT(wan->SentBytes, 0U);

  const os::TOsLink* lan = LinkNamed(links, "lan0");
  ASSERT_NE(lan, nullptr);
  EXPECT_TRUE(lan->AdminUp);
  EXPECT_FALSE(lan->Carrier) << "its peer is down";
  EXPECT_EQ(lan->OperState, os::TLinkOperState::Down);
  EXPECT_TRUE(lan->Alias.empty());
}

TEST(NetlinkTest, AddressesKeepOrderFlagsAndFamilies) {
  const auto addresses = ParseDump("addresses.bin", 2, ParseAddressMessage);
  std::vector<std::string> wanV4;
  bool sawSecondary = false;
  bool sawV6 = false;
  for (const os::TOsAddress& address : addresses) {
    if (address.InterfaceIndex != 2)
      continue;
    if (!address.IPv6) {
      ASSERT_EQ(address.Bytes.size(), 4U);
      wanV4.push_back(std::to_string(address.Bytes[3]));
      EXPECT_EQ(address.PrefixLength, 24);
      EXPECT_TRUE(address.Permanent);
      sawSecondary = sawSecondary || address.Secondary;
      EXPECT_EQ(address.Secondary, address.Bytes[3] == 41);
    } else if (!address.LinkLocalScope) {
      ASSERT_EQ(address.Bytes.size(), 16U);
      EXPECT_EQ(address.Bytes[0], 0xFD);
      EXPECT_EQ(address.Bytes[15], 0x40);
      EXPECT_EQ(address.PrefixLength, 64);
      sawV6 = true;
    }
  }
  EXPECT_EQ(wanV4, (std::vector<std::string>{"40", "41"}));
  EXPECT_TRUE(sawSecondary);
  EXPECT_TRUE(sawV6);
}

TEST(NetlinkTest, MainTableRoutesWithDefaultGateways) {
  const auto routes = ParseDump("routes.bin", 3, ParseRouteMessage);
  int defaults = 0;
  for (const os::TOsRoute& route : routes) {
    EXPECT_NE(route.OutputInterface, 0U);
    if (route.PrefixLength != 0)
      continue;
    ++defaults;
    EXPECT_EQ(route.OutputInterface, 2U);
    if (route.IPv6) {
      ASSERT_EQ(route.Gateway.size(), 16U);
      EXPECT_EQ(route.Gateway[15], 1);
    } else {
      EXPECT_EQ(route.Gateway, (std::vector<std::uint8_t>{10, 20, 30, 1}));
    }
  }
  EXPECT_EQ(defaults, 2) << "local and broadcast routes of the local table are left out";
}

TEST(NetlinkTest, NeighbourKinds) {
  const auto neighbours = ParseDump("neighbours.bin", 4, ParseNeighbourMessage);
  auto kindOf = [&](std::uint8_t last) {
    for (const auto& neighbour : neighbours) {
      if (neighbour.Address == std::vector<std::uint8_t>{10, 20, 30, last})
        return neighbour.Kind;
    }
    ADD_FAILURE() << "no neighbour 10.20.30." << int{last};
    return os::TNeighbourKind::Invalid;
  };
  EXPECT_EQ(kindOf(1), os::TNeighbourKind::Static);
  EXPECT_EQ(kindOf(7), os::TNeighbourKind::Dynamic);
}

TEST(NetlinkTest, OneLinkAnswerCarriesTheCounters) {
  const auto bytes = Fixture("link-wan0.bin");
  const TNetlinkBatch batch = SplitNetlinkMessages(bytes, 9);
  EXPECT_TRUE(batch.Done) << "a single reply ends the answer";
  ASSERT_EQ(batch.Messages.size(), 1U);
  const auto link = ParseLinkMessage(batch.Messages.front());
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->Name, "wan0");
  EXPECT_GE(link->ReceivedBytes, 3000U);
}

TEST(NetlinkTest, DamagedMessagesAreRejectedNotRead) {
  const auto good = Fixture("link-wan0.bin");
  {
    SCOPED_TRACE("total length beyond the buffer");
    auto bytes = good;
    bytes[1] = 0x7F;
    EXPECT_TRUE(SplitNetlinkMessages(bytes, 9).Malformed);
  }
  {
    SCOPED_TRACE("truncated in the middle of the attributes");
    const auto batch = SplitNetlinkMessages(good, 9);
    ASSERT_EQ(batch.Messages.size(), 1U);
    std::vector<std::uint8_t> cut(batch.Messages.front().begin(), batch.Messages.front().end());
    cut.resize(cut.size() / 2);
    const std::uint32_t length = static_cast<std::uint32_t>(cut.size());
    std::memcpy(cut.data(), &length, sizeof length); // header now matches, last attribute does not
    EXPECT_FALSE(ParseLinkMessage(cut).has_value());
  }
  {
    SCOPED_TRACE("attribute length smaller than its header");
    auto bytes = std::vector<std::uint8_t>(good.begin(), good.end());
    const std::size_t firstAttribute = 16 + 16;
    bytes[firstAttribute] = 2;
    bytes[firstAttribute + 1] = 0;
    EXPECT_FALSE(ParseLinkMessage(bytes).has_value());
  }
  {
    SCOPED_TRACE("another sequence number is not ours");
    EXPECT_TRUE(SplitNetlinkMessages(good, 10).Messages.empty());
  }
  {
    SCOPED_TRACE("a kernel error");
    std::vector<std::uint8_t> error(36, 0);
    const std::uint32_t length = 36;
    const std::uint16_t type = NLMSG_ERROR;
    const std::uint32_t sequence = 4;
    const std::int32_t code = -1;
    std::memcpy(error.data(), &length, 4);
    std::memcpy(error.data() + 4, &type, 2);
    std::memcpy(error.data() + 8, &sequence, 4);
    std::memcpy(error.data() + 16, &code, 4);
    const auto batch = SplitNetlinkMessages(error, 4);
    EXPECT_TRUE(batch.Done);
    EXPECT_EQ(batch.Error, -1);
  }
  EXPECT_FALSE(ParseAddressMessage(good).has_value()) << "a link is no address";
}

TEST(NetlinkTest, WirelessEventsAreNoConfigurationChange) {
  // A notification is the same message with sequence number 0.
  auto link = Fixture("link-wan0.bin");
  const std::uint32_t zero = 0;
  std::memcpy(link.data() + 8, &zero, sizeof zero);
  EXPECT_TRUE(IsConfigurationChange(link)) << "a link message";

  auto wireless = link;
  const std::array<std::uint8_t, 8> attribute = {8, 0, IFLA_WIRELESS, 0, 1, 2, 3, 4};
  wireless.insert(wireless.end(), attribute.begin(), attribute.end());
  const auto length = static_cast<std::uint32_t>(wireless.size());
  std::memcpy(wireless.data(), &length, sizeof length);
  EXPECT_FALSE(IsConfigurationChange(wireless)) << "a Wi-Fi scan event";

  auto address = Fixture("addresses.bin");
  std::memcpy(address.data() + 8, &zero, sizeof zero);
  const auto first = ReadStruct<nlmsghdr>(address, 0);
  address.resize(first.nlmsg_len);
  EXPECT_TRUE(IsConfigurationChange(address)) << "an address message";
}

TEST(NetlinkTest, LinkTypesMapToInterfaceTypes) {
  const struct {
    std::uint16_t LinkType;
    bool Wireless;
    std::uint32_t IfType;
  } cases[] = {
      {ARPHRD_ETHER, false, 6},      {ARPHRD_ETHER, true, 71},      {ARPHRD_LOOPBACK, false, 24},
      {ARPHRD_PPP, false, 23},       {ARPHRD_NONE, false, 131},     {ARPHRD_SIT, false, 131},
      {ARPHRD_IEEE1394, false, 144}, {ARPHRD_INFINIBAND, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.LinkType);
    EXPECT_EQ(IfTypeFromLinkType(c.LinkType, c.Wireless), c.IfType);
  }
}

TEST(NetlinkTest, DumpRequestsAskTheKernelForEverything) {
  const auto request = BuildDumpRequest(RTM_GETADDR, AF_UNSPEC, 7);
  const auto header = ReadStruct<nlmsghdr>(request, 0);
  EXPECT_EQ(header.nlmsg_len, request.size());
  EXPECT_EQ(header.nlmsg_type, RTM_GETADDR);
  EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST | NLM_F_DUMP);
  EXPECT_EQ(header.nlmsg_seq, 7U);
  const auto links = RunNetlinkRequest(BuildDumpRequest(RTM_GETLINK, AF_UNSPEC, 3), 3,
                                       std::chrono::milliseconds(1000));
  ASSERT_TRUE(links.has_value()) << "this machine's own link table can be read";
  EXPECT_FALSE(links->empty());
}

} // namespace
} // namespace ostrel::platform::linux_os
