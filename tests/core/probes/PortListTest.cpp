#include "core/probes/PortList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::probes {
namespace {

using TPorts = std::vector<std::uint16_t>;

TEST(PortListTest, ReadsPortsRangesAndMixes) {
  struct TCase {
    const char* Text;
    TPorts Ports;
  };
  const std::vector<TCase> cases = {
      {"", {}},
      {" , ,", {}},
      {"139,3389", {139, 3389}},
      {"80, 443\t8080", {80, 443, 8080}},
      {"22,80,8000-8003", {22, 80, 8000, 8001, 8002, 8003}},
      {"5-5", {5}},
      {"080", {80}},
      {"-3", {1, 2, 3}},
      {"65533-", {65533, 65534, 65535}},
      {"1,65535", {1, 65535}},
      {"443,22,22", {443, 22, 22}}, // list order, repeats kept
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Text);
    const auto items = ParsePortList(testCase.Text);
    EXPECT_EQ(PortsOf(items), testCase.Ports);
    EXPECT_EQ(PortCount(items), testCase.Ports.size());
    // A stored list in the same syntax reads the same.
    EXPECT_EQ(ReadStoredPortList(testCase.Text).Items, items);
  }
}

TEST(PortListTest, EveryPortAndItemTextsAsWritten) {
  const auto all = ParsePortList("-");
  EXPECT_EQ(PortCount(all), 65535U);
  EXPECT_EQ(PortsOf(all).back(), 65535);
  const auto items = ParsePortList("080, 1-3");
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[0].Text, "080");
  EXPECT_FALSE(items[0].IsRange());
  EXPECT_EQ(items[1].Text, "1-3");
  EXPECT_TRUE(items[1].IsRange());
}

TEST(PortListTest, BadItemsAreNamedInTheError) {
  struct TCase {
    const char* Text;
    const char* Message;
  };
  const std::vector<TCase> cases = {
      {"foo", "'foo' is not a port or a range such as 1-1024"},
      {"22,8o", "'8o' is not a port or a range"},
      {"0", "port 0 is out of range (1 to 65535)"},
      {"65536", "port 65536 is out of range (1 to 65535)"},
      {"99999999999999999999", "port 99999999999999999999 is out of range"},
      {"1-70000", "port 70000 in '1-70000' is out of range (1 to 65535)"},
      {"0-10", "port 0 in '0-10' is out of range"},
      {"200-100", "the range '200-100' ends before it starts"},
      {"1-2-3", "'1-2-3' is not a port or a range"},
      {"+80", "'+80' is not a port or a range"},
      {"1--2", "'1--2' is not a port or a range"},
      {"0x50", "'0x50' is not a port or a range"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Text);
    try {
      (void)ParsePortList(testCase.Text);
      ADD_FAILURE() << "accepted";
    } catch (const EPortListError& error) {
      EXPECT_NE(std::string(error.what()).find(testCase.Message), std::string::npos)
          << error.what();
    }
  }
}

// Settings files written by older versions may hold items those versions skipped; they still
// load, and the items that read are kept.
TEST(PortListTest, StoredListsSkipWhatDoesNotRead) {
  struct TCase {
    const char* Text;
    TPorts Ports;
    bool NamedPort;
  };
  const std::vector<TCase> cases = {
      {"0,x,1-3,22", {1, 2, 3, 22}, true},
      {"x,y", {}, false},
      {"0", {}, false},
      {"70000", {}, true},
      {"200-100,139", {139}, true},
      {"139,,3389", {139, 3389}, true},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Text);
    const auto list = ReadStoredPortList(testCase.Text);
    EXPECT_EQ(PortsOf(list.Items), testCase.Ports);
    EXPECT_EQ(list.NamedPort, testCase.NamedPort);
  }
}

} // namespace
} // namespace ostrel::probes
