#include "cli/InterfacesCommand.h"

#include "core/discovery/NetworkConfiguration.h"
#include "support/CliRunner.h"
#include "support/NetworkFakes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel::cli {
namespace {

using discovery::testing::TFakeNetworkSource;
using discovery::testing::TwoAdapterSnapshot;

using TRun = ostrel::test::TCliRun;

TRun Interfaces(const TArgs& args, os::TOsNetworkSnapshot snapshot) {
  TFakeNetworkSource source(std::move(snapshot));
  std::ostringstream out;
  std::ostringstream err;
  TCliContext context{out, err};
  const int code = RunInterfacesWith(args, context, source);
  return {code, out.str(), err.str()};
}

TEST(InterfacesCommandTest, TableMarksTheCurrentInterface) {
  const TRun run = Interfaces({}, TwoAdapterSnapshot());
  EXPECT_EQ(run.Code, kExitOk);
  std::istringstream lines(run.Out);
  std::string header;
  std::string eth;
  std::string wifi;
  std::string dns;
  std::getline(lines, header);
  std::getline(lines, eth);
  std::getline(lines, wifi);
  std::getline(lines, dns);
  EXPECT_NE(header.find("Index  Name   State"), std::string::npos) << header;
  EXPECT_TRUE(eth.starts_with("*  2      eth0   up")) << eth;
  EXPECT_NE(eth.find("10.1.2.200/25,10.1.2.201/25"), std::string::npos) << eth;
  EXPECT_NE(eth.find("1000 Mbps"), std::string::npos);
  EXPECT_NE(eth.find(" yes"), std::string::npos);
  EXPECT_TRUE(wifi.starts_with("   3      wlan0  down")) << wifi;
  EXPECT_NE(wifi.find("unknown"), std::string::npos) << "DHCP is not invented";
  EXPECT_EQ(dns, "DNS servers: 10.1.2.1,fd00::53");
}

TEST(InterfacesCommandTest, JsonHasEveryAdapterAndEscapesTexts) {
  auto snapshot = TwoAdapterSnapshot();
  snapshot.Links[2].Alias = "Caf\"e\\ \n";
  const TRun run = Interfaces({"--json"}, snapshot);
  EXPECT_EQ(run.Code, kExitOk);
  EXPECT_NE(run.Out.find("\"current\": 2,"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\"ipv4\": [\"10.1.2.200\", \"10.1.2.201\"]"), std::string::npos);
  EXPECT_NE(run.Out.find("\"ipv4\": [], \"ipv4Masks\": []"), std::string::npos)
      << "no placeholder address in JSON";
  EXPECT_NE(run.Out.find("\"dhcp\": true"), std::string::npos);
  EXPECT_NE(run.Out.find("\"dhcp\": null"), std::string::npos);
  EXPECT_NE(run.Out.find("\"alias\": \"Caf\\\"e\\\\ \\n\""), std::string::npos) << run.Out;
}

TEST(InterfacesCommandTest, BadArgumentsAndEmptyMachines) {
  const TRun bad = Interfaces({"--xml"}, TwoAdapterSnapshot());
  EXPECT_EQ(bad.Code, kExitBadInput);
  EXPECT_NE(bad.Err.find("unknown argument '--xml'"), std::string::npos);
  const TRun none = Interfaces({"--json"}, {});
  EXPECT_EQ(none.Code, kExitNothingFound);
  EXPECT_NE(none.Out.find("\"adapters\": []"), std::string::npos) << none.Out;
}

TEST(InterfacesCommandTest, LocalRangeIsTheCurrentNetwork) {
  TFakeNetworkSource source(TwoAdapterSnapshot());
  discovery::TNetworkConfiguration config(source);
  std::ostringstream out;
  std::ostringstream err;
  TCliContext context{out, err};
  TArgs args = {"--threads", "4", "--local", "--json"};
  ASSERT_TRUE(ExpandLocalRange(args, context, config));
  EXPECT_EQ(args, (TArgs{"--threads", "4", "10.1.2.129-10.1.2.254", "--json"}));
  EXPECT_NE(err.str().find("eth0"), std::string::npos);

  TArgs untouched = {"10.0.0.1", "10.0.0.5"};
  ASSERT_TRUE(ExpandLocalRange(untouched, context, config));
  EXPECT_EQ(untouched, (TArgs{"10.0.0.1", "10.0.0.5"}));

  auto offline = TwoAdapterSnapshot();
  offline.BestInterface = 3; // the only route leads to an adapter without IPv4 address
  source.Set(offline);
  TArgs local = {"--local"};
  EXPECT_FALSE(ExpandLocalRange(local, context, config));
  EXPECT_NE(err.str().find("no network interface with an IPv4 address"), std::string::npos);
}

} // namespace
} // namespace ostrel::cli
