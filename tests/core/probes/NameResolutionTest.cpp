#include "core/probes/NameResolution.h"

#include "ProbeFakes.h"

#include <gtest/gtest.h>

namespace ostrel::probes {
namespace {

using ostrel::test::TFakeResolver;

TEST(NameResolutionTest, ReverseLookup) {
  TFakeResolver resolver;
  resolver.Reverse["10.0.0.5"] = "printer.lab.test";
  EXPECT_EQ(GetHostNameByIPv4(net::TIPv4::FromOctets(10, 0, 0, 5), resolver), "printer.lab.test");
  EXPECT_EQ(GetHostNameByIPv4(net::TIPv4::FromOctets(10, 0, 0, 6), resolver), "")
      << "no reverse entry gives an empty name, not the numeric text";
  EXPECT_EQ(GetHostNameByAddress("10.0.0.5", resolver), "printer.lab.test");
}

TEST(NameResolutionTest, ReverseLookupOfBadTextRaises) {
  TFakeResolver resolver;
  for (const char* text : {"10.0.0", "", "10.0", "printer"}) {
    SCOPED_TRACE(text);
    try {
      (void)GetHostNameByAddress(text, resolver);
      ADD_FAILURE() << "no exception";
    } catch (const net::EIPv4Error& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("'") + text + "' is not a valid IPv4 address");
    }
  }
}

TEST(NameResolutionTest, ForwardLookupJoinsAddresses) {
  TFakeResolver resolver;
  resolver.Names["multi"] = {TFakeResolver::V4(10, 0, 0, 1), TFakeResolver::V4(10, 0, 0, 2),
                             TFakeResolver::V4(10, 0, 0, 3)};
  EXPECT_EQ(GetIPv4AddressesByName("multi", resolver), "10.0.0.1,10.0.0.2,10.0.0.3");
  EXPECT_EQ(GetIPv4AddressesByName("  multi ", resolver), "10.0.0.1,10.0.0.2,10.0.0.3");
  EXPECT_EQ(GetIPv4AddressesByName("unknown", resolver), "");
  EXPECT_EQ(resolver.LastFamily, os::TAddressFamily::IPv4);
  const int calls = resolver.ResolveCalls;
  EXPECT_EQ(GetIPv4AddressesByName("", resolver), "");
  EXPECT_EQ(GetIPv4AddressesByName("   ", resolver), "");
  EXPECT_EQ(resolver.ResolveCalls, calls) << "a blank name asks the resolver nothing";
}

TEST(NameResolutionTest, HostAddressesAttachIPv6ToTheEntryOfTheSameName) {
  TFakeResolver resolver;
  resolver.Names["pc"] = {TFakeResolver::V4(10, 0, 0, 7), TFakeResolver::V6("fd00::7"),
                          TFakeResolver::V6("fd00::1:7")};
  resolver.Reverse["10.0.0.7"] = "pc.lab.test";
  resolver.Reverse["fd00::7"] = "PC.lab.test";
  resolver.Reverse["fd00::1:7"] = "pc.lab.test";
  TIPData data;
  GetHostAddresses("pc", data, os::TAddressFamily::Any, resolver);
  ASSERT_EQ(data.size(), 1U);
  EXPECT_EQ(data[0].HostName, "pc");
  EXPECT_EQ(data[0].Name, "pc.lab.test");
  EXPECT_EQ(data[0].IP4, "10.0.0.7");
  EXPECT_EQ(data[0].IP6, "FD00::7,FD00::1:7");
}

TEST(NameResolutionTest, HostAddressesOrderAndDrops) {
  TFakeResolver resolver;
  resolver.Names["farm"] = {TFakeResolver::V4(10, 0, 0, 1), TFakeResolver::V4(10, 0, 0, 2),
                            TFakeResolver::V6("fd00::1"),   TFakeResolver::V6("fd00::2"),
                            TFakeResolver::V6("fd00::3"),   TFakeResolver::V6("fd00::99")};
  for (const char* address : {"10.0.0.1", "10.0.0.2", "fd00::1", "fd00::2", "fd00::3"})
    resolver.Reverse[address] = "farm.lab.test";
  resolver.Reverse["fd00::99"] = "other.lab.test";
  TIPData data = {TIPInfo{"stale", "", "", ""}};
  GetHostAddresses("farm", data, os::TAddressFamily::Any, resolver);
  ASSERT_EQ(data.size(), 2U) << "the output is emptied first; one entry per IPv4 address";
  EXPECT_EQ(data[0].IP4, "10.0.0.1");
  EXPECT_EQ(data[0].IP6, "FD00::1") << "the first entry takes the first IPv6 address";
  EXPECT_EQ(data[1].IP4, "10.0.0.2");
  EXPECT_EQ(data[1].IP6, "FD00::2,FD00::3") << "later ones go to the last entry";
}

TEST(NameResolutionTest, IPv6FamilyGivesTheDeviceItsAddresses) {
  TFakeResolver resolver;
  resolver.Names["pc"] = {TFakeResolver::V4(10, 0, 0, 7), TFakeResolver::V6("fd00::7"),
                          TFakeResolver::V6("fd00::1:7")};
  resolver.Reverse["fd00::7"] = "pc.lab.test";
  resolver.Reverse["fd00::1:7"] = "pc.lab.test";
  TIPData data;
  GetHostAddresses("pc", data, os::TAddressFamily::IPv6, resolver);
  EXPECT_EQ(resolver.LastFamily, os::TAddressFamily::IPv6);
  ASSERT_EQ(data.size(), 1U);
  EXPECT_EQ(data[0].Name, "pc.lab.test");
  EXPECT_EQ(data[0].IP4, "");
  EXPECT_EQ(data[0].IP6, "FD00::7,FD00::1:7");

  GetHostAddresses("unknown", data, os::TAddressFamily::IPv6, resolver);
  EXPECT_TRUE(data.empty());
}

} // namespace
} // namespace ostrel::probes
