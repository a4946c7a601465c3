#include "platform/linux/perf/LinuxPerfCounters.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace ostrel::platform::linux_os {
namespace {

// A child process that keeps one processor busy (or sleeps) for at most 20 seconds, ended by
// the test.
class TBusyChild {
public:
  explicit TBusyChild(bool busy = true) {
    FPid = ::fork();
    if (FPid == 0 && !busy) {
      ::prctl(PR_SET_NAME, "ostrel-idle");
      ::sleep(20);
      ::_exit(0);
    }
    if (FPid == 0) {
      ::prctl(PR_SET_NAME, "ostrel-busy");
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      volatile unsigned long spins = 0;
      while (std::chrono::steady_clock::now() < end)
        spins = spins + 1;
      ::_exit(0);
    }
  }
  TBusyChild(const TBusyChild&) = delete;
  TBusyChild& operator=(const TBusyChild&) = delete;
  ~TBusyChild() {
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
  }
  [[nodiscard]] pid_t Pid() const { return FPid; }

private:
  pid_t FPid = -1;
};

bool Contains(const std::vector<std::string>& items, const std::string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

TEST(LinuxPerfCountersTest, BusyChildShowsUpWithItsCounters) {
  TBusyChild child;
  TBusyChild idle(false);
  ASSERT_GT(child.Pid(), 0);
  ASSERT_GT(idle.Pid(), 0);
  const auto instance = "ostrel-busy_" + std::to_string(child.Pid());
  const auto idleInstance = "ostrel-idle_" + std::to_string(idle.Pid());
  TLinuxPerfCounters counters;
  std::vector<std::string> names;
  std::vector<std::string> instances;
  // The child names itself right after it starts; give it a moment (bounded).
  const auto named = [&] {
    return Contains(instances, instance) && Contains(instances, idleInstance);
  };
  for (int attempt = 0; attempt < 50 && !named(); ++attempt) {
    ASSERT_EQ(counters.EnumObjectItems("", "Process", names, instances), 0U);
    if (!named())
      ::usleep(20000);
  }
  ASSERT_TRUE(named());
  EXPECT_TRUE(Contains(names, "% Processor Time"));
  EXPECT_EQ(instances.back(), "_Total");

  os::TCounterSample sample;
  ASSERT_EQ(counters.Sample("", "Process", "% Processor Time", {instance, "nobody_0", idleInstance},
                            sample),
            0U);
  EXPECT_EQ(sample.CounterType, 0x20510500U);
  EXPECT_FALSE(sample.Explanation.empty());
  ASSERT_EQ(sample.Values.size(), 3U);
  ASSERT_TRUE(sample.Values[0].has_value());
  ASSERT_TRUE(sample.Values[2].has_value());
  // Busy all the time it ran, though a loaded machine may give it a small share of a processor;
  // the sleeping one used next to nothing.
  EXPECT_GT(*sample.Values[0], 5.0);
  EXPECT_LT(*sample.Values[0], 110.0);
  EXPECT_LT(*sample.Values[2], 2.0);
  EXPECT_FALSE(sample.Values[1].has_value());

  ASSERT_EQ(counters.Sample("", "Process", "ID Process", {instance}, sample), 0U);
  ASSERT_TRUE(sample.Values[0].has_value());
  EXPECT_EQ(*sample.Values[0], static_cast<double>(child.Pid()));
  ASSERT_EQ(counters.Sample("", "Process", "Thread Count", {instance}, sample), 0U);
  EXPECT_EQ(sample.Values[0], std::optional<double>(1.0));
  ASSERT_EQ(counters.Sample("", "Process", "Working Set", {instance}, sample), 0U);
  ASSERT_TRUE(sample.Values[0].has_value());
  EXPECT_GT(*sample.Values[0], 0.0);
}

TEST(LinuxPerfCountersTest, ObjectsOfThisMachine) {
  TLinuxPerfCounters counters;
  os::TCounters objects;
  ASSERT_EQ(counters.EnumObjects("", objects), 0U);
  ASSERT_EQ(objects.size(), 5U);
  EXPECT_EQ(objects[0].Name, "Processor");
  // Every processor and the total.
  EXPECT_EQ(objects[0].InstanceCount,
            static_cast<std::uint32_t>(sysconf(_SC_NPROCESSORS_ONLN)) + 1);
  EXPECT_EQ(objects[1].Name, "Memory");
  EXPECT_EQ(objects[1].InstanceCount, 0U);
  EXPECT_EQ(objects[1].Items.front().Name, "Available Bytes");

  os::TCounterSample sample;
  ASSERT_EQ(counters.Sample("", "Memory", "Available Bytes", {}, sample), 0U);
  ASSERT_EQ(sample.Values.size(), 1U);
  ASSERT_TRUE(sample.Values[0].has_value());
  EXPECT_GT(*sample.Values[0], 0.0);

  ASSERT_EQ(counters.Sample("", "Processor", "% Processor Time", {"0", "_Total"}, sample), 0U);
  ASSERT_EQ(sample.Values.size(), 2U);
  for (const auto& value : sample.Values) {
    ASSERT_TRUE(value.has_value());
    EXPECT_GE(*value, 0.0);
    EXPECT_LE(*value, 100.0);
  }
  // The loopback interface is always there; without instances an object gives its total.
  std::vector<std::string> names;
  std::vector<std::string> instances;
  ASSERT_EQ(counters.EnumObjectItems("", "Network Interface", names, instances), 0U);
  EXPECT_TRUE(Contains(instances, "lo"));
  ASSERT_EQ(counters.Sample("", "PhysicalDisk", "Disk Reads/sec", {}, sample), 0U);
  ASSERT_EQ(sample.Values.size(), 1U);
  EXPECT_TRUE(sample.Values[0].has_value());
}

TEST(LinuxPerfCountersTest, FailuresGiveStatusesWithTexts) {
  TLinuxPerfCounters counters("/proc", "/sys", std::chrono::milliseconds(1));
  os::TCounters objects;
  os::TCounterSample sample;
  std::vector<std::string> names;
  std::vector<std::string> instances;
  struct TCase {
    std::uint32_t Status;
    std::uint32_t Expected;
    std::string Text;
  };
  const TCase cases[] = {
      {counters.EnumObjects("192.0.2.11", objects), TLinuxPerfCounters::kNoMachine,
       "Unable to connect to the specified computer or the computer is offline."},
      {counters.EnumObjectItems("", "System", names, instances), TLinuxPerfCounters::kNoObject,
       "The specified object is not found on the system."},
      {counters.Sample("", "Processor", "% Nothing", {}, sample), TLinuxPerfCounters::kNoCounter,
       "The specified counter could not be found."},
      {TLinuxPerfCounters("/nonexistent", "/sys")
           .Sample("", "Processor", "% Idle Time", {}, sample),
       TLinuxPerfCounters::kNoData, "No data to return."},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Text);
    EXPECT_EQ(testCase.Status, testCase.Expected);
    EXPECT_EQ(counters.ErrorText(testCase.Status), testCase.Text);
  }
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(counters.ErrorText(5), "Access is denied.");
}

} // namespace
} // namespace ostrel::platform::linux_os
