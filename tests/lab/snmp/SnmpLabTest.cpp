// The SNMP query of this system against the lab's agents. tests/lab/snmp-test.sh runs it inside
// the scanner namespace and names the hosts and the agent's texts in the environment.
#include "platform/linux/UdpSnmpTransport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

namespace ostrel::platform::linux_os {
namespace {

using namespace std::chrono_literals;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class SnmpLabTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (Env("LAB_SNMP_AGENT").empty())
      GTEST_SKIP() << "runs inside the lab only (tests/lab/snmp-test.sh)";
  }
};

TEST_F(SnmpLabTest, QueriesTheSystemGroupOfSnmpd) {
  const auto query = MakeSnmpQuery();
  const std::pair<const char*, std::string> objects[] = {
      {"1.3.6.1.2.1.1.1.0", Env("LAB_SNMP_DESCR")},
      {"1.3.6.1.2.1.1.5.0", Env("LAB_SNMP_NAME")},
      {"1.3.6.1.2.1.1.4.0", Env("LAB_SNMP_CONTACT")},
      {"1.3.6.1.2.1.1.6.0", Env("LAB_SNMP_LOCATION")},
  };
  for (const auto& [oid, expected] : objects) {
    std::string value;
    EXPECT_TRUE(query->QuerySNMP(oid, "public", value, Env("LAB_SNMP_AGENT"))) << oid;
    EXPECT_EQ(value, expected) << oid;
  }
  std::string uptime;
  ASSERT_TRUE(query->QuerySNMP("1.3.6.1.2.1.1.3.0", "public", uptime, Env("LAB_SNMP_AGENT")));
  EXPECT_FALSE(uptime.empty());
  EXPECT_EQ(uptime.find_first_not_of("0123456789"), std::string::npos) << uptime;

  std::string value = "kept";
  EXPECT_FALSE(query->QuerySNMP("1.3.6.1.2.1.1.99.0", "public", value, Env("LAB_SNMP_AGENT")))
      << "noSuchName";
  EXPECT_EQ(value, "kept");
}

TEST_F(SnmpLabTest, HostWithoutAgentFailsLongBeforeTheWait) {
  const auto query = MakeSnmpQuery();
  std::string value;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(query->QuerySNMP("1.3.6.1.2.1.1.1.0", "public", value, Env("LAB_SNMP_CLOSED")));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "half of the 5000 ms wait";
}

// Twenty queries of the black hole at the same time all end, together, after about one wait.
TEST_F(SnmpLabTest, SilentQueriesWaitSideBySide) {
  constexpr auto kWait = 2000ms;
  const auto query = MakeSnmpQuery(kWait);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::future<bool>> answers;
  for (int i = 0; i < 20; ++i)
    answers.push_back(std::async(std::launch::async, [&query] {
      std::string value;
      return query->QuerySNMP("1.3.6.1.2.1.1.1.0", "public", value, Env("LAB_SNMP_DROP"));
    }));
  for (auto& answer : answers)
    EXPECT_FALSE(answer.get());
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, kWait) << "the wait holds";
  EXPECT_LT(elapsed, 2 * kWait) << "not one after another";
}

} // namespace
} // namespace ostrel::platform::linux_os
