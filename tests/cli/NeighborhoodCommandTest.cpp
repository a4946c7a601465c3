#include "cli/NeighborhoodCommand.h"

#include "core/discovery/FakeNeighborhoodTransport.h"
#include "core/probes/ProbeFakes.h"
#include "core/scan/FakeHostProbes.h"
#include "support/CliRunner.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ostrel::cli {
namespace {

using discovery::test::TFakeNeighborhoodTransport;

using TRun = ostrel::test::TCliRun;

class NeighborhoodCommandTest : public ::testing::Test {
protected:
  NeighborhoodCommandTest() {
    Transport.OnCollect = [](const os::TDiscoveryQuery& query) {
      std::vector<os::TDiscoveryAnswer> answers;
      if (query.Port == 1900)
        answers.push_back(TFakeNeighborhoodTransport::Answer(
            net::TIPv4::FromOctets(10, 0, 0, 7),
            "HTTP/1.1 200 OK\r\nST: upnp:rootdevice\r\nSERVER: \x1b]0;owned\x07 box\r\n\r\n"));
      return answers;
    };
    Probes.Hosts[net::TIPv4::FromOctets(10, 0, 0, 7).Value].Ping = 3;
  }

  TRun Run(const TArgs& args) {
    std::ostringstream out;
    std::ostringstream err;
    TCliContext context{out, err};
    const int code = RunNeighborhoodWith(args, context, Transport, NodeStatus, Resolver, Probes);
    return {code, out.str(), err.str()};
  }

  TFakeNeighborhoodTransport Transport;
  ostrel::test::TFakeNodeStatusTransport NodeStatus;
  ostrel::test::TFakeResolver Resolver;
  scan::test::TFakeHostProbes Probes;
};

TEST_F(NeighborhoodCommandTest, BadArgumentsSendNothing) {
  for (const TArgs& args : {TArgs{}, TArgs{"--json"}, TArgs{"-i"}, TArgs{"-i", "eth0", "--timeout"},
                            TArgs{"-i", "eth0", "--timeout", "50"},
                            TArgs{"-i", "eth0", "--timeout", "x"}, TArgs{"-i", "eth0", "extra"}}) {
    SCOPED_TRACE(args.empty() ? "(none)" : args.back());
    const TRun run = Run(args);
    EXPECT_EQ(run.Code, kExitBadInput);
    EXPECT_TRUE(run.Err.starts_with("ostrel-cli neighborhood: ")) << run.Err;
  }
  EXPECT_TRUE(Transport.Queries().empty());
}

TEST_F(NeighborhoodCommandTest, TableAndJsonShowPeerTextsSafely) {
  const TRun table = Run({"-i", "lab0", "--timeout", "200"});
  EXPECT_EQ(table.Code, kExitOk);
  EXPECT_NE(table.Out.find("10.0.0.7"), std::string::npos);
  EXPECT_NE(table.Out.find("ssdp"), std::string::npos);
  EXPECT_EQ(table.Out.find('\x1b'), std::string::npos) << "a peer's text steered the terminal";
  for (const auto& query : Transport.Queries()) {
    EXPECT_EQ(query.Interface, "lab0");
    EXPECT_LE(query.Listen.count(), 200);
  }

  const TRun json = Run({"--interface", "lab0", "--json"});
  EXPECT_EQ(json.Code, kExitOk);
  EXPECT_NE(json.Out.find(R"("Addresses": ["10.0.0.7"], "Sources": ["ssdp"])"), std::string::npos)
      << json.Out;
  EXPECT_NE(json.Out.find(R"(\u001b]0)"), std::string::npos);
}

TEST_F(NeighborhoodCommandTest, ScanPutsTheNeighboursIntoTheListAndScansThem) {
  const TRun scanned = Run({"-i", "lab0", "--scan", "--json"});
  EXPECT_EQ(scanned.Code, kExitOk);
  EXPECT_NE(scanned.Out.find(R"("IPv4": "10.0.0.7")"), std::string::npos) << scanned.Out;
  EXPECT_NE(scanned.Err.find("Network Neighborhood scan finished ("), std::string::npos);
}

TEST_F(NeighborhoodCommandTest, NothingFound) {
  Transport.OnCollect = {};
  const TRun run = Run({"-i", "lab0", "--json"});
  EXPECT_EQ(run.Code, kExitNothingFound);
  EXPECT_EQ(run.Out, "[]\n");
}

} // namespace
} // namespace ostrel::cli
