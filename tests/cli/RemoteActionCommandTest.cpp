#include "cli/RemoteActionCommand.h"
#include "cli/ExploreFakes.h"
#include "cli/WakeCommand.h"
#include "core/Error.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ostrel::cli {
namespace {

using test::Capture;
using test::TRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records each action in the shared log; the host "down" fails.
class TFakeActions final : public os::IRemoteActions {
public:
  explicit TFakeActions(std::vector<std::string>& log) : FLog(log) {}
  os::TShutdownRequest LastRequest;
  std::uint32_t Execute(const std::string& host, const std::string& user,
                        const std::string& password, const std::string& commandLine) override {
    FLog.push_back("Execute " + host + " " + user + " " + password + " [" + commandLine + "]");
    if (host == "down")
      throw EOstrelError("The RPC server is unavailable.");
    return 4242;
  }
  void Shutdown(const std::string& host, const std::string& user, const std::string&,
                const os::TShutdownRequest& request) override {
    FLog.push_back("Shutdown " + host + " " + user);
    LastRequest = request;
    if (host == "down")
      throw EOstrelError("Access is denied.");
  }

private:
  std::vector<std::string>& FLog;
};

struct TFixture {
  std::vector<std::string> Log;
  TFakeActions Actions{Log};
  test::TFakeLoginApi NetApi{Log};
  TRun Execute(const TArgs& args) {
    return Capture([&](TCliContext& context) {
      return RunExecuteWith(args, context, &Actions, &NetApi,
                            [](const std::string&) { return std::string("right"); });
    });
  }
  TRun Shutdown(const TArgs& args) {
    return Capture([&](TCliContext& context) {
      return RunShutdownWith(args, context, &Actions, &NetApi,
                             [](const std::string&) { return std::string("right"); });
    });
  }
};

TEST(RemoteActionCommandTest, NothingHappensWithoutYesOrWithBadInput) {
  struct TCase {
    bool Shutdown;
    TArgs Args;
    const char* Message;
  };
  const TCase cases[] = {
      {false, {"srv", "--", "notepad.exe"}, "this starts 'notepad.exe' on srv; add --yes"},
      {false, {"srv", "--yes"}, "expected the command line after the host"},
      {false, {}, "expected one host name or IPv4 address"},
      {false, {"srv", "--yes", "--domain", "D", "--", "x"}, "--domain needs --user"},
      {false, {"srv", "--yes", "--password", "p", "--", "x"}, "never taken on the command line"},
      {true, {"srv"}, "this shuts down srv; add --yes"},
      {true, {"srv", "--restart"}, "this restarts srv; add --yes"},
      {true, {"srv", "--yes", "--timeout", "101"}, "--timeout takes seconds from 0 to 100"},
      {true, {"srv", "--yes", "--timeout", "x"}, "--timeout takes seconds from 0 to 100"},
      {true, {"srv", "--yes", "extra"}, "unexpected argument 'extra'"},
      {true, {"srv", "--yes", "--now"}, "unexpected argument '--now'"},
  };
  for (const TCase& c : cases) {
    TFixture fixture;
    const TRun run = c.Shutdown ? fixture.Shutdown(c.Args) : fixture.Execute(c.Args);
    EXPECT_EQ(run.Code, kExitBadInput) << c.Message;
    EXPECT_THAT(run.Err, HasSubstr(c.Message));
    EXPECT_TRUE(fixture.Log.empty()) << c.Message;
  }
}

TEST(RemoteActionCommandTest, ExecuteStartsTheCommandLineAsTheUser) {
  TFixture fixture;
  const TRun run = fixture.Execute(
      {"srv", "--yes", "--user", "ann", "--domain", "CORP", "--", "cmd.exe", "/c", "dir", "-s"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, "Remote Execute request sent. Process created with PID 4242.\n");
  EXPECT_THAT(fixture.Log,
              ElementsAre("UseAdd srv CORP\\ann right",
                          "Execute srv CORP\\ann right [cmd.exe /c dir -s]", "UseDel srv"));

  fixture.Log.clear();
  const TRun failed = fixture.Execute({"down", "--yes", "--", "x"});
  EXPECT_EQ(failed.Code, kExitNothingFound);
  EXPECT_EQ(failed.Err, "ostrel-cli execute: down: The RPC server is unavailable.\n");
  EXPECT_THAT(fixture.Log, ElementsAre("Execute down   [x]"));
}

TEST(RemoteActionCommandTest, ShutdownPassesItsOptions) {
  TFixture fixture;
  const TRun run = fixture.Shutdown(
      {"srv", "--yes", "--restart", "--force", "--timeout", "0", "--message", "Going down"});
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, "Remote Shutdown request sent.\n");
  EXPECT_TRUE(fixture.Actions.LastRequest.Restart);
  EXPECT_TRUE(fixture.Actions.LastRequest.Force);
  EXPECT_EQ(fixture.Actions.LastRequest.TimeoutSeconds, 0U);
  EXPECT_EQ(fixture.Actions.LastRequest.Message, "Going down");

  const TRun plain = fixture.Shutdown({"localhost", "--yes", "--user", "root"});
  EXPECT_EQ(plain.Code, kExitOk);
  EXPECT_FALSE(fixture.Actions.LastRequest.Restart);
  EXPECT_EQ(fixture.Actions.LastRequest.TimeoutSeconds, 20U);
  // This machine needs no logon over the network.
  EXPECT_EQ(fixture.Log.back(), "Shutdown localhost root");

  const TRun refused = fixture.Shutdown({"down", "--yes"});
  EXPECT_EQ(refused.Code, kExitNothingFound);
  EXPECT_THAT(refused.Err, HasSubstr("down: Access is denied."));

  const TRun missing = Capture([](TCliContext& context) {
    return RunShutdownWith({"srv", "--yes"}, context, nullptr, nullptr,
                           [](const std::string&) { return std::nullopt; });
  });
  EXPECT_EQ(missing.Code, kExitNothingFound);
  EXPECT_THAT(missing.Err, HasSubstr("The request is not supported."));
}

// Remembers what it was asked to send; fails when told to.
class TFakeSender final : public os::IBroadcastSender {
public:
  std::vector<std::uint8_t> Payload;
  std::vector<std::string> Addresses;
  std::uint16_t Port = 0;
  std::string Interface;
  bool Fail = false;
  void Send(const std::vector<std::uint8_t>& payload, const std::vector<std::string>& addresses,
            std::uint16_t port, const std::string& interfaceName) override {
    if (Fail)
      throw EOstrelError("Network is unreachable");
    Payload = payload;
    Addresses = addresses;
    Port = port;
    Interface = interfaceName;
  }
};

void AddAddress(os::TOsNetworkSnapshot& snapshot, std::uint32_t index,
                std::vector<std::uint8_t> bytes, std::uint8_t prefix) {
  os::TOsAddress address;
  address.InterfaceIndex = index;
  address.Bytes = std::move(bytes);
  address.PrefixLength = prefix;
  snapshot.Addresses.push_back(address);
}

// One link "lan0" with 192.168.7.20/24 and 10.1.2.3/31.
class TFakeNetwork final : public os::INetworkSource {
public:
  os::TOsNetworkSnapshot ReadNetwork() override {
    os::TOsNetworkSnapshot snapshot;
    os::TOsLink link;
    link.Index = 3;
    link.Name = "lan0";
    snapshot.Links.push_back(link);
    AddAddress(snapshot, 3, {192, 168, 7, 20}, 24);
    AddAddress(snapshot, 3, {10, 1, 2, 3}, 31);
    AddAddress(snapshot, 9, {172, 16, 0, 1}, 16);
    return snapshot;
  }
  std::optional<os::TOsTraffic> ReadTraffic(std::uint32_t) override { return std::nullopt; }
};

TRun Wake(const TArgs& args, os::IBroadcastSender* sender) {
  TFakeNetwork network;
  return Capture([&](TCliContext& context) { return RunWakeWith(args, context, sender, network); });
}

TEST(WakeCommandTest, SendsThePacketToTheBroadcastAddresses) {
  struct TCase {
    TArgs Args;
    std::vector<std::string> Addresses;
  };
  const TCase cases[] = {
      {{"00-11-22-33-44-55"}, {"255.255.255.255"}},
      {{"00:11:22:33:44:55", "--interface", "lan0"}, {"255.255.255.255", "192.168.7.255"}},
      {{"001122334455", "-i", "lan0", "--address", "192.168.7.255", "--address", "10.0.0.255"},
       {"192.168.7.255", "10.0.0.255"}},
  };
  for (const TCase& c : cases) {
    TFakeSender sender;
    const TRun run = Wake(c.Args, &sender);
    EXPECT_EQ(run.Code, kExitOk) << run.Err;
    EXPECT_EQ(run.Out, "Magic packet sent.\n");
    EXPECT_EQ(sender.Addresses, c.Addresses);
    EXPECT_EQ(sender.Port, 9);
    ASSERT_EQ(sender.Payload.size(), 117U);
    EXPECT_EQ(sender.Payload[1], 0x00);
    EXPECT_EQ(sender.Payload[6], 0x55);
    EXPECT_EQ(sender.Payload[15 + 6 * 15 + 5], 0x55);
  }
  TFakeSender sender;
  EXPECT_EQ(Wake({"00-11-22-33-44-55", "-i", "lan0"}, &sender).Code, kExitOk);
  EXPECT_EQ(sender.Interface, "lan0");
}

// Like a machine without a default route: the limited broadcast cannot leave unless an
// interface is named; directed broadcasts leave by their connected route.
class TNoDefaultRouteSender final : public os::IBroadcastSender {
public:
  std::vector<std::string> Sends; // "interface: addresses"
  void Send(const std::vector<std::uint8_t>&, const std::vector<std::string>& addresses,
            std::uint16_t, const std::string& interfaceName) override {
    std::string line = interfaceName + ":";
    for (const auto& address : addresses)
      line += " " + address;
    Sends.push_back(line);
    if (interfaceName.empty() && std::ranges::find(addresses, "255.255.255.255") != addresses.end())
      throw EOstrelError("Cannot send to 255.255.255.255 port 9: Network is unreachable");
  }
};

// lo, lan0 (up, 192.168.7.20/24), lab1 (up, 10.9.0.1/16 and 10.9.8.1/24), down0 (down,
// 172.16.0.1/16) and wg0 (up, 10.1.2.3/32, no broadcast).
class TSeveralLinksNetwork final : public os::INetworkSource {
public:
  os::TOsNetworkSnapshot ReadNetwork() override {
    os::TOsNetworkSnapshot snapshot;
    const auto link = [&snapshot](std::uint32_t index, const char* name, bool up, bool loopback) {
      os::TOsLink item;
      item.Index = index;
      item.Name = name;
      item.AdminUp = up;
      item.Loopback = loopback;
      item.OperState = up ? os::TLinkOperState::Up : os::TLinkOperState::Down;
      snapshot.Links.push_back(item);
    };
    link(1, "lo", true, true);
    link(2, "lan0", true, false);
    link(3, "lab1", true, false);
    link(4, "down0", false, false);
    link(5, "wg0", true, false);
    AddAddress(snapshot, 1, {127, 0, 0, 1}, 8);
    AddAddress(snapshot, 2, {192, 168, 7, 20}, 24);
    AddAddress(snapshot, 3, {10, 9, 0, 1}, 16);
    AddAddress(snapshot, 3, {10, 9, 8, 1}, 24);
    AddAddress(snapshot, 4, {172, 16, 0, 1}, 16);
    AddAddress(snapshot, 5, {10, 1, 2, 3}, 32);
    return snapshot;
  }
  std::optional<os::TOsTraffic> ReadTraffic(std::uint32_t) override { return std::nullopt; }
};

TEST(WakeCommandTest, WithoutADefaultRouteEveryBroadcastInterfaceThatIsUpIsUsed) {
  TNoDefaultRouteSender sender;
  TSeveralLinksNetwork network;
  const TRun run = Capture([&](TCliContext& context) {
    return RunWakeWith({"00-11-22-33-44-55"}, context, &sender, network);
  });
  EXPECT_EQ(run.Code, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, "Magic packet sent.\n");
  EXPECT_THAT(sender.Sends,
              ElementsAre(": 255.255.255.255", ": 192.168.7.255", ": 10.9.255.255 10.9.8.255"));
  EXPECT_EQ(run.Err, "not sent to 255.255.255.255 port 9: Cannot send to 255.255.255.255 port 9: "
                     "Network is unreachable\n"
                     "sent to 192.168.7.255 port 9 on lan0\n"
                     "sent to 10.9.255.255, 10.9.8.255 port 9 on lab1\n");

  // An interface or an address the user named is not widened.
  TNoDefaultRouteSender named;
  const TRun address = Capture([&](TCliContext& context) {
    return RunWakeWith({"00-11-22-33-44-55", "--address", "255.255.255.255"}, context, &named,
                       network);
  });
  EXPECT_EQ(address.Code, kExitNothingFound);
  EXPECT_EQ(named.Sends.size(), 1U);
}

TEST(WakeCommandTest, BadInputAndSendFailures) {
  struct TCase {
    TArgs Args;
    const char* Message;
  };
  const TCase cases[] = {
      {{"00-11-22-33-44"}, "expected a MAC address of 12 hexadecimal digits"},
      {{}, "expected a MAC address of 12 hexadecimal digits"},
      {{"00-11-22-33-44-55", "--interface", "wlan9"}, "there is no network interface 'wlan9'"},
      {{"00-11-22-33-44-55", "--address", "300.1.1.1"}, "'300.1.1.1' is not an IPv4 address"},
      {{"00-11-22-33-44-55", "00-11-22-33-44-66"}, "expected one MAC address"},
  };
  for (const TCase& c : cases) {
    TFakeSender sender;
    const TRun run = Wake(c.Args, &sender);
    EXPECT_EQ(run.Code, kExitBadInput) << c.Message;
    EXPECT_THAT(run.Err, HasSubstr(c.Message));
    EXPECT_TRUE(sender.Payload.empty());
  }
  TFakeSender failing;
  failing.Fail = true;
  const TRun failed = Wake({"00-11-22-33-44-55"}, &failing);
  EXPECT_EQ(failed.Code, kExitNothingFound);
  EXPECT_EQ(failed.Err, "ostrel-cli wake: Wake on LAN FAILED: Network is unreachable\n");
  EXPECT_EQ(Wake({"00-11-22-33-44-55"}, nullptr).Code, kExitNothingFound);
}

} // namespace
} // namespace ostrel::cli
