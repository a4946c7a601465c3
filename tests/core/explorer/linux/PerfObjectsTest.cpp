#include "core/explorer/linux/PerfObjects.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

// Two readings two seconds apart with known growth.
std::pair<TProcReading, TProcReading> Readings() {
  TProcReading before;
  before.Seconds = 10.0;
  before.TicksPerSecond = 100;
  before.PageSize = 4096;
  before.Processors = {{"0", {100, 0, 50, 800, 50, 0, 0, 0}},
                       {"1", {0, 0, 0, 1000, 0, 0, 0, 0}},
                       {"_Total", {100, 0, 50, 1800, 50, 0, 0, 0}}};
  before.Memory = {{"MemAvailable", 4096}, {"Committed_AS", 300}, {"CommitLimit", 1200}};
  before.VirtualMemory = {{"pgfault", 1000}};
  before.Interfaces = {{"eth0", {1000, 10, 500, 5}}};
  before.Disks = {{"sda", {10, 100, 20, 200, 0, 1000}}, {"sdb", {0, 0, 0, 0, 0, 0}}};
  before.Processes = {{"busy_42", {42, "busy", 1000, 1, 8192, 10}},
                      {"gone_7", {7, "gone", 5, 1, 1, 1}}};
  TProcReading after = before;
  after.Seconds = 12.0;
  // Processor 0: 200 ticks passed, 150 busy (100 user, 30 system, 20 interrupts), 50 idle.
  after.Processors["0"] = {200, 0, 80, 840, 60, 10, 10, 0};
  after.Processors["1"] = {0, 0, 0, 1200, 0, 0, 0, 0};
  after.Processors["_Total"] = {200, 0, 80, 2040, 60, 10, 10, 0};
  after.Memory["MemAvailable"] = 8192;
  after.VirtualMemory["pgfault"] = 1500;
  after.Interfaces["eth0"] = {5000, 30, 2500, 15};
  after.Disks["sda"] = {30, 300, 20, 1200, 2, 1500};
  after.Disks["sdb"] = {1, 8, 0, 0, 1, 100};
  after.Processes.erase("gone_7");
  after.Processes["busy_42"] = {42, "busy", 1150, 3, 8192, 20};
  after.Processes["new_9"] = {9, "new", 50, 1, 4096, 5};
  return {before, after};
}

TEST(PerfObjectsTest, CounterValuesFromTwoReadings) {
  const auto [before, after] = Readings();
  struct TCase {
    std::string Object;
    std::string Counter;
    std::string Instance;
    std::optional<double> Expected;
  };
  const TCase cases[] = {
      {"Processor", "% Processor Time", "0", 75.0},
      {"Processor", "% User Time", "0", 50.0},
      {"Processor", "% Privileged Time", "0", 15.0},
      {"Processor", "% Interrupt Time", "0", 10.0},
      {"Processor", "% Idle Time", "0", 25.0},
      {"Processor", "% Processor Time", "1", 0.0},
      {"Processor", "% Processor Time", "_Total", 150.0 / 400.0 * 100.0},
      {"Processor", "% Processor Time", "7", std::nullopt},
      {"Memory", "Available Bytes", "", 8192.0},
      {"Memory", "% Committed Bytes In Use", "", 25.0},
      {"Memory", "Page Faults/sec", "", 250.0},
      {"Memory", "Cache Bytes", "", std::nullopt}, // not in the reading
      {"Network Interface", "Bytes Received/sec", "eth0", 2000.0},
      {"Network Interface", "Bytes Sent/sec", "eth0", 1000.0},
      {"Network Interface", "Bytes Total/sec", "eth0", 3000.0},
      {"Network Interface", "Packets Received/sec", "eth0", 10.0},
      {"Network Interface", "Packets Sent/sec", "eth0", 5.0},
      {"Network Interface", "Bytes Sent/sec", "wlan0", std::nullopt},
      {"PhysicalDisk", "Disk Reads/sec", "sda", 10.0},
      {"PhysicalDisk", "Disk Writes/sec", "sda", 0.0},
      {"PhysicalDisk", "Disk Read Bytes/sec", "sda", 200.0 * 512 / 2},
      {"PhysicalDisk", "Disk Write Bytes/sec", "sda", 1000.0 * 512 / 2},
      {"PhysicalDisk", "% Disk Time", "sda", 25.0},
      {"PhysicalDisk", "Current Disk Queue Length", "sda", 2.0},
      {"PhysicalDisk", "Disk Reads/sec", "_Total", 10.5},
      {"PhysicalDisk", "Current Disk Queue Length", "_Total", 3.0},
      {"Process", "% Processor Time", "busy_42", 75.0},
      {"Process", "Working Set", "busy_42", 20.0 * 4096},
      {"Process", "Virtual Bytes", "busy_42", 8192.0},
      {"Process", "Thread Count", "busy_42", 3.0},
      {"Process", "ID Process", "busy_42", 42.0},
      {"Process", "% Processor Time", "new_9", std::nullopt},  // started in between
      {"Process", "% Processor Time", "gone_7", std::nullopt}, // ended in between
      {"Process", "% Processor Time", "_Total", 75.0},
      {"Process", "Thread Count", "_Total", 4.0},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Object + "\\" + testCase.Counter + "(" + testCase.Instance + ")");
    const auto* object = FindPerfObject(testCase.Object);
    ASSERT_NE(object, nullptr);
    const auto* counter = FindPerfCounter(*object, testCase.Counter);
    ASSERT_NE(counter, nullptr);
    const auto value = counter->Value(before, after, testCase.Instance);
    ASSERT_EQ(value.has_value(), testCase.Expected.has_value());
    if (value) {
      EXPECT_NEAR(*value, *testCase.Expected, 1e-9);
    }
  }
}

TEST(PerfObjectsTest, NoTimeOrACounterThatWentBackGivesNoValue) {
  auto [before, after] = Readings();
  const auto* rate = FindPerfCounter(*FindPerfObject("Network Interface"), "Bytes Sent/sec");
  const auto* percent = FindPerfCounter(*FindPerfObject("Processor"), "% Processor Time");
  EXPECT_FALSE(rate->Value(before, before, "eth0"));
  after.Interfaces["eth0"].SentBytes = 1; // the interface was reset in between
  EXPECT_FALSE(rate->Value(before, after, "eth0"));
  EXPECT_FALSE(percent->Value(before, before, "0")); // no ticks passed
}

TEST(PerfObjectsTest, ObjectsTypesAndInstances) {
  std::vector<std::string> names;
  for (const auto& object : PerfObjects())
    names.push_back(object.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Processor", "Memory", "Network Interface",
                                             "PhysicalDisk", "Process"}));
  EXPECT_EQ(FindPerfObject("processor"), &PerfObjects()[0]);
  EXPECT_EQ(FindPerfObject("System"), nullptr);
  const auto& processor = PerfObjects()[0];
  EXPECT_EQ(FindPerfCounter(processor, "% Processor Time")->Type, 0x21510500U);
  EXPECT_EQ(FindPerfCounter(processor, "% User Time")->Type, 0x20510500U);
  EXPECT_EQ(FindPerfCounter(*FindPerfObject("Network Interface"), "Bytes Sent/sec")->Type,
            0x10410500U);
  EXPECT_EQ(FindPerfCounter(*FindPerfObject("PhysicalDisk"), "Disk Reads/sec")->Type, 0x10410400U);
  EXPECT_EQ(FindPerfCounter(*FindPerfObject("Memory"), "Available Bytes")->Type, 0x00010100U);
  EXPECT_EQ(FindPerfCounter(*FindPerfObject("Process"), "Thread Count")->Type, 0x00010000U);
  EXPECT_EQ(FindPerfCounter(processor, "% Nothing"), nullptr);
  for (const auto& object : PerfObjects())
    for (const auto& counter : object.Counters) {
      SCOPED_TRACE(object.Name + "\\" + counter.Name);
      EXPECT_FALSE(counter.Explanation.empty());
      EXPECT_TRUE(counter.Value);
    }

  auto [before, after] = Readings();
  for (int i = 2; i <= 10; ++i)
    after.Processors[std::to_string(i)] = {};
  EXPECT_EQ(
      PerfInstances(processor, after),
      (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "_Total"}));
  EXPECT_TRUE(PerfInstances(*FindPerfObject("Memory"), after).empty());
  EXPECT_EQ(PerfInstances(*FindPerfObject("Network Interface"), after),
            std::vector<std::string>{"eth0"});
  EXPECT_EQ(PerfInstances(*FindPerfObject("Process"), after),
            (std::vector<std::string>{"busy_42", "new_9", "_Total"}));
}

} // namespace
} // namespace ostrel::explorer
