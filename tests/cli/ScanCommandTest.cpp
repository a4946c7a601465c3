#include "cli/ScanCommand.h"

#include "cli/Cli.h"
#include "core/devices/DeviceFile.h"
#include "core/scan/FakeHostProbes.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ostrel::cli {
namespace {

namespace fs = std::filesystem;
using scan::test::TFakeHostProbes;

using TRun = ostrel::test::TCliRun;

TRun Scan(const TArgs& args, scan::IHostProbes& probes, bool icmpAvailable = true) {
  std::ostringstream out;
  std::ostringstream err;
  TCliContext context{out, err};
  const int code = RunScanWith(args, context, probes, icmpAvailable);
  return {code, out.str(), err.str()};
}

net::TIPv4 Ip(int last) {
  return net::TIPv4::FromOctets(10, 0, 0, static_cast<std::uint8_t>(last));
}

class ScanCommandTest : public ::testing::Test {
protected:
  ScanCommandTest() {
    Probes.Hosts[Ip(1).Value].Ping = 2;
    Probes.Hosts[Ip(1).Value].ReverseName = "one.lab";
    Probes.Hosts[Ip(1).Value].ARPMAC = "00-50-56-00-00-01";
    Probes.Hosts[Ip(1).Value].ARPTime = 1;
    Probes.Hosts[Ip(2).Value] = {};
    Probes.Hosts[Ip(3).Value].OpenPorts = "80";
    Probes.Vendors["00-50-56"] = "VMware, Inc.";
  }

  fs::path TempFile(const std::string& name) const {
    return fs::path(testing::TempDir()) / ("ostrel-scan-" + name);
  }

  TFakeHostProbes Probes;
};

TEST_F(ScanCommandTest, BadInputIsRefusedBeforeAnyProbe) {
  struct TCase {
    TArgs Args;
    std::string Message;
  };
  const TCase cases[] = {
      {{}, "give the addresses to scan"},
      {{"10.0.0.1", "10.0.0.3", "unknown.lab"}, "cannot resolve 'unknown.lab'"},
      {{"10.0.0.0/8"}, "holds 16777214 addresses"},
      {{"-iL"}, "-iL needs a value"},
      {{"-iL", "/nonexistent/targets"}, "cannot read the target file"},
      {{"10.0.0.1", "10.0.0.300"}, "'10.0.0.300' is not a valid IPv4 address"},
      {{"10.0.0", "10.0.0.3"}, "'10.0.0' is not a valid IPv4 address"},
      {{"10.0.0.9", "10.0.0.1"}, "the range 10.0.0.9 to 10.0.0.1 is empty"},
      {{"10.0.0.0", "10.1.0.0"}, "holds 65537 addresses"},
      {{"10.0.0.1", "10.0.0.3", "--threads", "0"}, "--threads takes a number from 1 to 255"},
      {{"10.0.0.1", "10.0.0.3", "--timeout", "soon"}, "--timeout takes a number"},
      {{"10.0.0.1", "10.0.0.3", "--ports"}, "--ports needs a value"},
      {{"10.0.0.1", "10.0.0.3", "--ports", "22,foo"}, "bad port list: 'foo' is not a port"},
      {{"10.0.0.1", "10.0.0.3", "--ports", "1-65536"}, "port 65536 in '1-65536' is out of range"},
      {{"10.0.0.1", "10.0.0.3", "--fast"}, "unknown option '--fast'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    const auto run = Scan(c.Args, Probes);
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_TRUE(run.Out.empty());
  }
  EXPECT_TRUE(Probes.Calls(Ip(1)).empty());
}

TEST_F(ScanCommandTest, PrintsLiveHostsAndWritesTheDeviceFile) {
  const fs::path csv = TempFile("found.csv");
  const auto run =
      Scan({"10.0.0.1", "10.0.0.3", "--ports", "80,443", "--csv", csv.string()}, Probes);
  EXPECT_EQ(run.Code, kExitOk);
  std::istringstream lines(run.Out);
  std::string header, first, second, extra;
  std::getline(lines, header);
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, extra)) << run.Out;
  EXPECT_EQ(header.rfind("Alive  IPv4 Address  MAC Address", 0), 0U) << header;
  EXPECT_NE(header.find("NIC Vendor"), std::string::npos);
  EXPECT_NE(header.find("Response Time"), std::string::npos);
  EXPECT_NE(first.find("10.0.0.1"), std::string::npos);
  EXPECT_NE(first.find("00-50-56-00-00-01"), std::string::npos);
  EXPECT_NE(first.find("one.lab"), std::string::npos);
  EXPECT_NE(first.find("VMware, Inc."), std::string::npos);
  EXPECT_NE(first.find("ICMP: 2 ms"), std::string::npos);
  EXPECT_NE(second.find("10.0.0.3"), std::string::npos);
  EXPECT_NE(second.find("PortScan: "), std::string::npos);
  EXPECT_NE(run.Err.find("Performing IP range scan..."), std::string::npos);
  EXPECT_NE(run.Err.find("IP range scan finished ("), std::string::npos);

  const auto saved = devices::LoadDeviceFile(csv);
  ASSERT_EQ(saved.size(), 2U);
  EXPECT_EQ(saved[0].IPv4Address, "10.0.0.1");
  EXPECT_EQ(saved[0].MACVendor, "VMware, Inc.");
  EXPECT_EQ(saved[1].TCPPorts, "80");

  const auto opened = ostrel::test::RunCliArgs({"open", csv.string()});
  EXPECT_EQ(opened.Code, kExitOk);
  EXPECT_NE(opened.Out.find("one.lab"), std::string::npos);
  EXPECT_NE(opened.Out.find("\nno     10.0.0.3"), std::string::npos) << opened.Out;
  fs::remove(csv);
}

TEST_F(ScanCommandTest, AllAndJsonShowDeadHostsToo) {
  const auto run = Scan({"10.0.0.1", "10.0.0.3", "--all", "--json", "--no-icmp"}, Probes);
  EXPECT_EQ(run.Code, kExitOk);
  EXPECT_EQ(run.Out.front(), '[');
  EXPECT_NE(run.Out.find("\"IPv4\": \"10.0.0.2\""), std::string::npos);
  EXPECT_NE(run.Out.find("{\"Alive\": false"), std::string::npos);
  EXPECT_NE(run.Out.find("\"Name\": \"one.lab\""), std::string::npos);
  EXPECT_NE(run.Out.find("\"ICMP\": -1"), std::string::npos) << "--no-icmp sends no echo";
  EXPECT_EQ(Probes.Calls(Ip(1)).front(), "ReverseName");
}

TEST_F(ScanCommandTest, TargetsAndTargetFilesScanExactlyTheirAddresses) {
  const fs::path list = TempFile("targets.txt");
  {
    std::ofstream file(list);
    file << "# lab\n10.0.0.3 # the web server\n";
  }
  // One plain address and a file line are two targets, not the ends of a range.
  const auto run = Scan({"10.0.0.1", "-iL", list.string(), "--all", "--json"}, Probes);
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_FALSE(Probes.Calls(Ip(1)).empty());
  EXPECT_TRUE(Probes.Calls(Ip(2)).empty()) << "10.0.0.2 was not asked for";
  EXPECT_FALSE(Probes.Calls(Ip(3)).empty());

  const auto block = Scan({"10.0.0.0/30", "--all", "--json"}, Probes);
  EXPECT_NE(block.Out.find("\"IPv4\": \"10.0.0.2\""), std::string::npos);
  EXPECT_EQ(block.Out.find("\"IPv4\": \"10.0.0.0\""), std::string::npos) << "network address";
  EXPECT_EQ(block.Out.find("\"IPv4\": \"10.0.0.3\""), std::string::npos) << "broadcast address";
  fs::remove(list);
}

TEST_F(ScanCommandTest, NoAnswerMeansExitOne) {
  const auto run = Scan({"10.0.0.2", "10.0.0.2"}, Probes, false);
  EXPECT_EQ(run.Code, kExitNothingFound);
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << "only the header";
  EXPECT_NE(run.Err.find("sysctl -w net.ipv4.ping_group_range"), std::string::npos)
      << "a scan that pings says how to allow ICMP";
}

TEST_F(ScanCommandTest, CtrlCCancelsAndStillReportsWhatWasFound) {
  // Slow enough that the press is noticed (within one 100 ms wait) long before the last host.
  for (int host = 4; host <= 40; ++host) {
    Probes.Hosts[Ip(host).Value].Ping = 1;
    Probes.Hosts[Ip(host).Value].PingDelay = std::chrono::milliseconds(20);
  }
  Probes.OnStep = [](const std::string& step, net::TIPv4 address) {
    if (step == "ReverseName" && address == Ip(1))
      std::raise(SIGINT);
  };
  const fs::path csv = TempFile("cancelled.csv");
  const auto run = Scan({"10.0.0.1", "10.0.0.40", "--threads", "1", "--csv", csv.string()}, Probes);
  EXPECT_EQ(run.Code, kExitOk);
  EXPECT_NE(run.Err.find("Performing IP range scan...Cancelling..."), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("10.0.0.1"), std::string::npos) << "found before the press";
  EXPECT_EQ(run.Out.find("10.0.0.40"), std::string::npos);
  const auto saved = devices::LoadDeviceFile(csv);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved.front().IPv4Address, "10.0.0.1");
  EXPECT_LT(saved.size(), 20U);
  EXPECT_EQ(static_cast<std::size_t>(std::count(run.Out.begin(), run.Out.end(), '\n')),
            saved.size() + 1)
      << "the table shows what the file holds";
  fs::remove(csv);
  // The handler is gone again: the default action would end the test program, so only look.
  struct sigaction current {};
  ::sigaction(SIGINT, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(OpenCommandTest, MissingFileAndEmptyList) {
  const auto missing = ostrel::test::RunCliArgs({"open", "/nonexistent/list.csv"});
  EXPECT_EQ(missing.Code, kExitBadInput);
  EXPECT_NE(missing.Err.find("Cannot open file \"/nonexistent/list.csv\""), std::string::npos)
      << missing.Err;
  const auto usage = ostrel::test::RunCliArgs({"open"});
  EXPECT_EQ(usage.Code, kExitBadInput);

  const fs::path empty = fs::path(testing::TempDir()) / "ostrel-empty.csv";
  devices::SaveDeviceFile(empty, {});
  const auto run = ostrel::test::RunCliArgs({"open", empty.string(), "--json"});
  EXPECT_EQ(run.Code, kExitNothingFound);
  EXPECT_EQ(run.Out, "[]\n");
  fs::remove(empty);
}

} // namespace
} // namespace ostrel::cli
