#include "core/probes/Mac.h"

#include "ProbeFakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel::probes {
namespace {

using TBytes = std::vector<std::uint8_t>;

TEST(MacTest, MACBytesToStr) {
  struct TCase {
    TBytes Bytes;
    const char* Expected;
  };
  const std::vector<TCase> cases = {
      {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "00-1A-2B-3C-4D-5E"},
      {{0xab, 0xcd, 0xef, 0x01, 0x02, 0x03}, "AB-CD-EF-01-02-03"},
      {{}, ""},
      {{0, 0, 0, 0, 0, 0}, ""},
      {{0x01, 0x02}, "01-02"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, "01-02-03-04-05-06-07-08"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Expected);
    EXPECT_EQ(MACBytesToStr(testCase.Bytes), testCase.Expected);
  }
}

TEST(MacTest, AdapterTypeToStr) {
  EXPECT_EQ(AdapterTypeToStr(71), "IEEE 802.11 wireless");
  EXPECT_EQ(AdapterTypeToStr(6), "Ethernet");
  EXPECT_EQ(AdapterTypeToStr(244), "Mobile broadband for CDMA");
  EXPECT_EQ(AdapterTypeToStr(999), "");
  EXPECT_EQ(AdapterTypeToStr(0), "");
}

TEST(MacTest, ArpAnswerGivesMacAndTime) {
  ostrel::test::TFakeArpRequester requester;
  ostrel::test::TFakeArpCache cache;
  requester.Answer = {os::TArpStatus::Answered, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
  std::int64_t time = -5;
  EXPECT_EQ(GetMACAddressByARP(net::TIPv4::FromOctets(10, 0, 0, 2), time, requester, cache),
            "00-1A-2B-3C-4D-5E");
  EXPECT_GE(time, 0);
  EXPECT_EQ(cache.Reads, 0);
}

TEST(MacTest, ArpFailuresGiveEmptyAndMinusOne) {
  struct TCase {
    const char* Name;
    net::TIPv4 Address;
    os::TArpAnswer Answer;
    int ExpectedRequests;
  };
  const auto host = net::TIPv4::FromOctets(10, 0, 0, 2);
  const std::vector<TCase> cases = {
      {"no answer", host, {os::TArpStatus::NoAnswer, {}}, 1},
      {"0.0.0.0 sends nothing", net::TIPv4{}, {os::TArpStatus::Answered, {1, 2, 3, 4, 5, 6}}, 0},
      {"length not six", host, {os::TArpStatus::Answered, {1, 2, 3, 4}}, 1},
      {"all-zero answer", host, {os::TArpStatus::Answered, {0, 0, 0, 0, 0, 0}}, 1},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    ostrel::test::TFakeArpRequester requester;
    ostrel::test::TFakeArpCache cache;
    cache.Rows = {{host, {1, 2, 3, 4, 5, 6}, false}};
    requester.Answer = testCase.Answer;
    std::int64_t time = 99;
    EXPECT_EQ(GetMACAddressByARP(testCase.Address, time, requester, cache), "");
    EXPECT_EQ(time, -1);
    EXPECT_EQ(requester.Calls, testCase.ExpectedRequests);
  }
}

TEST(MacTest, WithoutArpRightsTheNeighbourTableAnswers) {
  ostrel::test::TFakeArpRequester requester;
  requester.Answer = {os::TArpStatus::Unavailable, {}};
  ostrel::test::TFakeArpCache cache;
  const auto host = net::TIPv4::FromOctets(10, 0, 0, 2);
  cache.Rows = {{net::TIPv4::FromOctets(10, 0, 0, 3), {9, 9, 9, 9, 9, 9}, false},
                {host, {0x00, 0x50, 0x56, 0x01, 0x02, 0x03}, false}};
  std::int64_t time = -1;
  EXPECT_EQ(GetMACAddressByARP(host, time, requester, cache), "00-50-56-01-02-03");
  EXPECT_EQ(time, 0);

  cache.Rows = {{host, {0x00, 0x50, 0x56, 0x01, 0x02, 0x03}, true}};
  EXPECT_EQ(GetMACAddressByARP(host, time, requester, cache), "");
  EXPECT_EQ(time, -1);
}

TEST(MacTest, ArpCacheSnapshotLookups) {
  ostrel::test::TFakeArpCache cache;
  cache.Rows = {
      {net::TIPv4::FromOctets(1, 2, 3, 4), {0xAA, 0xBB, 0xCC, 0x00, 0x11, 0x22}, false},
      {net::TIPv4::FromOctets(10, 0, 0, 9), {0, 0, 0, 0, 0, 0}, false},
      {net::TIPv4::FromOctets(10, 0, 0, 8), {1, 1, 1, 1, 1, 1}, true},
  };
  refdata::TThreadStringList list;
  EXPECT_EQ(GetMACFromARPCache("1.2.3.4", false, list, cache), "AA-BB-CC-00-11-22");
  EXPECT_EQ(GetMACFromARPCache("11.2.3.4", false, list, cache), "");
  EXPECT_EQ(GetMACFromARPCache("10.0.0.9", false, list, cache), "");
  EXPECT_EQ(GetMACFromARPCache("10.0.0.8", false, list, cache), "");
  EXPECT_EQ(cache.Reads, 1) << "a filled snapshot is reused";
  // The zero-MAC row is kept with an empty value; the invalid row is left out.
  const auto lines = list.Lines();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "1.2.3.4=AA-BB-CC-00-11-22");
  EXPECT_EQ(lines[1], "10.0.0.9=");

  cache.Rows = {{net::TIPv4::FromOctets(1, 2, 3, 4), {1, 2, 3, 4, 5, 6}, false}};
  EXPECT_EQ(GetMACFromARPCache("1.2.3.4", true, list, cache), "01-02-03-04-05-06");
  EXPECT_EQ(cache.Reads, 2);
  EXPECT_EQ(list.Lines().size(), 1U) << "a refresh replaces the snapshot";

  LoadARPCache(list, false, cache);
  EXPECT_EQ(list.Lines().size(), 2U) << "loading without clear appends";
}

TEST(MacTest, LocalAdaptersMapOnlyTheFirstAddressOfAnInterface) {
  ostrel::test::TFakeLocalAdapters adapters;
  adapters.Addresses = {
      {net::TIPv4::FromOctets(192, 168, 1, 10), 2},
      {net::TIPv4::FromOctets(192, 168, 1, 11), 2},
      {net::TIPv4::FromOctets(127, 0, 0, 1), 1},
      {net::TIPv4::FromOctets(10, 9, 9, 9), 7},
  };
  adapters.Adapters = {{2, {0x00, 0x0c, 0x29, 0xaa, 0xbb, 0xcc}}, {7, {0, 0, 0, 0, 0, 0}}};
  refdata::TThreadStringList list;
  EXPECT_EQ(GetMACFromLocalAdapters("192.168.1.10", false, list, adapters), "00-0C-29-AA-BB-CC");
  EXPECT_EQ(GetMACFromLocalAdapters("192.168.1.11", false, list, adapters), "");
  EXPECT_EQ(GetMACFromLocalAdapters("127.0.0.1", false, list, adapters), "");
  EXPECT_EQ(GetMACFromLocalAdapters("10.9.9.9", false, list, adapters), "00-00-00-00-00-00");
  EXPECT_EQ(adapters.Reads, 1);
  EXPECT_EQ(list.Lines().size(), 2U);
}

} // namespace
} // namespace ostrel::probes
