#include "core/explorer/Routers.h"
#include "core/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

using ::testing::ElementsAre;

const std::vector<std::string> kLocalNames = {"myhost", "myhost.lan", "192.168.7.20"};

TEST(RoutersTest, LocalHostNamesAndAddresses) {
  struct TCase {
    const char* Host;
    bool Local;
  };
  const TCase cases[] = {
      {"", true},           {".", true},          {"localhost", true},    {"LocalHost", true},
      {"127.0.0.1", true},  {"127.1.2.3", true},  {"::1", true},          {"MYHOST", true},
      {"myhost.lan", true}, {"\\\\myhost", true}, {"192.168.7.20", true}, {"192.168.7.21", false},
      {"127.foo", false},   {"myhost2", false},   {"otherhost", false},   {"10.0.0.5", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsLocalHost(c.Host, kLocalNames), c.Local) << c.Host;
}

// Answers with a fixed status and one process named after the reader; records the hosts asked.
class TFakeProcesses final : public os::IProcessReader {
public:
  TFakeProcesses(std::string name, std::uint32_t status, std::vector<std::string>* calls)
      : FName(std::move(name)), FStatus(status), FCalls(calls) {}
  std::uint32_t GetProcesses(const std::string& host, os::TProcList& processes) override {
    FCalls->push_back(FName + ":" + host);
    processes = {{1, 0, FName, "", 1, 0}};
    if (FStatus != 0)
      processes.clear();
    return FStatus;
  }

private:
  std::string FName;
  std::uint32_t FStatus;
  std::vector<std::string>* FCalls;
};

TEST(RoutersTest, ProcessesGoLocalOrRemoteAndFallBackToSnmpWhenUnreachable) {
  struct TCase {
    const char* Host;
    std::uint32_t RemoteStatus;
    std::uint32_t FallbackStatus;
    std::vector<std::string> Calls;
    std::uint32_t Status;
    const char* Reader; // the process name the list holds; empty: no list
  };
  const TCase cases[] = {
      {"localhost", 0, 0, {"local:"}, 0, "local"},
      {"10.0.0.5", 0, 0, {"wmi:10.0.0.5"}, 0, "wmi"},
      // Denied is an answer of the host: no second try.
      {"10.0.0.5", 5, 0, {"wmi:10.0.0.5"}, 5, ""},
      {"10.0.0.5", 1722, 0, {"wmi:10.0.0.5", "snmp:10.0.0.5"}, 0, "snmp"},
      {"10.0.0.5", 53, 0, {"wmi:10.0.0.5", "snmp:10.0.0.5"}, 0, "snmp"},
      // Both fail: the WMI reader's status is the one shown.
      {"10.0.0.5", 1722, 1460, {"wmi:10.0.0.5", "snmp:10.0.0.5"}, 1722, ""},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> calls;
    TProcessRouter router(std::make_unique<TFakeProcesses>("local", 0, &calls),
                          std::make_unique<TFakeProcesses>("wmi", c.RemoteStatus, &calls),
                          std::make_unique<TFakeProcesses>("snmp", c.FallbackStatus, &calls),
                          kLocalNames);
    os::TProcList processes;
    EXPECT_EQ(router.GetProcesses(c.Host, processes), c.Status) << c.Host << " " << c.RemoteStatus;
    EXPECT_EQ(calls, c.Calls) << c.Host << " " << c.RemoteStatus;
    if (*c.Reader == '\0')
      EXPECT_TRUE(processes.empty()) << c.Host << " " << c.RemoteStatus;
    else
      EXPECT_EQ(processes.at(0).Name, c.Reader) << c.Host << " " << c.RemoteStatus;
  }
}

TEST(RoutersTest, MissingPartsAnswerNotSupportedOrUseTheFallback) {
  std::vector<std::string> calls;
  TProcessRouter noRemote(nullptr, nullptr, std::make_unique<TFakeProcesses>("snmp", 0, &calls),
                          kLocalNames);
  os::TProcList processes = {{9, 9, "stale", "", 0, 0}};
  EXPECT_EQ(noRemote.GetProcesses("", processes), kStatusNotSupported);
  EXPECT_TRUE(processes.empty());
  EXPECT_EQ(noRemote.GetProcesses("nas", processes), 0U);
  EXPECT_THAT(calls, ElementsAre("snmp:nas"));

  TShareRouter shares(nullptr, nullptr, kLocalNames);
  os::TSharedResources list = {{"stale", "", 0}};
  EXPECT_EQ(shares.GetSharedResources("10.0.0.5", list), kStatusNotSupported);
  EXPECT_TRUE(list.empty());

  TPerfRouter counters(nullptr, nullptr, kLocalNames);
  os::TCounters objects;
  EXPECT_EQ(counters.EnumObjects("", objects), kStatusNotSupported);
  EXPECT_EQ(counters.ErrorText(kStatusNotSupported), "The request is not supported.");

  TActionsRouter actions(nullptr, nullptr, kLocalNames);
  EXPECT_THROW(static_cast<void>(actions.Execute("10.0.0.5", "", "", "cmd")), EOstrelError);
  EXPECT_THROW(actions.Shutdown("", "", "", {}), EOstrelError);
}

// Records the host every call was given.
class TFakeActions final : public os::IRemoteActions {
public:
  explicit TFakeActions(std::vector<std::string>* hosts) : FHosts(hosts) {}
  std::uint32_t Execute(const std::string& host, const std::string&, const std::string&,
                        const std::string&) override {
    FHosts->push_back(host);
    return 42;
  }
  void Shutdown(const std::string& host, const std::string&, const std::string&,
                const os::TShutdownRequest&) override {
    FHosts->push_back(host);
  }

private:
  std::vector<std::string>* FHosts;
};

TEST(RoutersTest, ThisMachineReachesTheLocalPartAsAnEmptyHost) {
  std::vector<std::string> local;
  std::vector<std::string> remote;
  TActionsRouter actions(std::make_unique<TFakeActions>(&local),
                         std::make_unique<TFakeActions>(&remote), kLocalNames);
  EXPECT_EQ(actions.Execute("MyHost", "", "", "true"), 42U);
  actions.Shutdown("127.0.0.1", "", "", {});
  EXPECT_EQ(actions.Execute("server1", "", "", "true"), 42U);
  EXPECT_THAT(local, ElementsAre("", ""));
  EXPECT_THAT(remote, ElementsAre("server1"));
}

} // namespace
} // namespace ostrel::explorer
