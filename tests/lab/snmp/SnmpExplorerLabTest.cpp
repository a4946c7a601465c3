// The device explorer's SNMP readers (HOST-RESOURCES-MIB) against net-snmp's snmpd in the lab.
// tests/lab/snmp-test.sh runs it inside the scanner namespace and names the hosts.
#include "core/explorer/snmp/SnmpProcessReader.h"
#include "core/explorer/snmp/SnmpSoftwareReader.h"
#include "core/os/NetApi.h"
#include "platform/linux/UdpSnmpTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class SnmpExplorerLabTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (Env("LAB_SNMP_AGENT").empty() || Env("LAB_DIR").empty())
      GTEST_SKIP() << "runs inside the lab only (tests/lab/snmp-test.sh)";
  }
  TUdpSnmpTransport FTransport;
};

TEST_F(SnmpExplorerLabTest, TheAgentListsItsOwnProcess) {
  std::ifstream pidFile(Env("LAB_DIR") + "/snmpd/snmpd.own-pid");
  std::uint32_t pid = 0;
  ASSERT_TRUE(pidFile >> pid) << "snmpd wrote its pid";
  explorer::TSnmpProcessReader reader(FTransport, 2s);
  os::TProcList processes;
  ASSERT_EQ(reader.GetProcesses(Env("LAB_SNMP_AGENT"), processes), os::kNetSuccess);
  const auto self = std::find_if(processes.begin(), processes.end(),
                                 [&](const auto& process) { return process.PID == pid; });
  ASSERT_NE(self, processes.end()) << processes.size() << " processes";
  EXPECT_EQ(self->Name, "snmpd");
  EXPECT_GT(self->WorkingSet, 1024U * 1024U) << "resident memory in bytes";
  EXPECT_EQ(self->WorkingSet % 1024, 0U);
  EXPECT_TRUE(std::is_sorted(processes.begin(), processes.end(),
                             [](const auto& a, const auto& b) { return a.PID < b.PID; }));
}

TEST_F(SnmpExplorerLabTest, TheAgentListsInstalledPackages) {
  explorer::TSnmpSoftwareReader reader(FTransport, 2s);
  os::TSoftware software;
  ASSERT_EQ(reader.GetSoftware(Env("LAB_SNMP_AGENT"), software), os::kNetSuccess);
  const auto snmpd = std::find_if(software.begin(), software.end(), [](const auto& entry) {
    return entry.Name.starts_with("snmpd");
  });
  ASSERT_NE(snmpd, software.end()) << software.size() << " entries";
  EXPECT_TRUE(snmpd->InstallDate.Value == 0.0 || snmpd->InstallDate.IsValid());
}

TEST_F(SnmpExplorerLabTest, SilentAndAbsentAgents) {
  explorer::TSnmpProcessReader reader(FTransport, 1s);
  os::TProcList processes;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(reader.GetProcesses(Env("LAB_SNMP_DROP"), processes), os::kNetTimeout);
  EXPECT_EQ(reader.GetProcesses(Env("LAB_SNMP_CLOSED"), processes), os::kNetTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(processes.empty());
}

} // namespace
} // namespace ostrel::platform::linux_os
