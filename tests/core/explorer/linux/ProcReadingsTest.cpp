#include "core/explorer/linux/ProcReadings.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

TEST(ProcReadingsTest, ProcStatGivesEveryProcessorAndTheTotal) {
  const auto processors = ParseProcStat("cpu  100 5 50 1000 20 3 2 1 0 0\n"
                                        "cpu0 60 5 30 400 10 2 1 1 0 0\n"
                                        "cpu1 40 0 20 600 10 1 1\n" // an old kernel: no steal
                                        "cpux 1 2 3 4 5 6 7 8\n"
                                        "cpu2 1 2\n"
                                        "intr 12345 0 0\n"
                                        "ctxt 999\n");
  ASSERT_EQ(processors.size(), 3U);
  const auto& total = processors.at("_Total");
  EXPECT_EQ(total.User, 100U);
  EXPECT_EQ(total.Idle, 1000U);
  EXPECT_EQ(total.Steal, 1U);
  EXPECT_EQ(total.Total(), 1181U);
  EXPECT_EQ(processors.at("0").System, 30U);
  EXPECT_EQ(processors.at("1").SoftIrq, 1U);
  EXPECT_EQ(processors.at("1").Steal, 0U);
}

TEST(ProcReadingsTest, MeminfoAndVmstatValues) {
  const auto memory = ParseMeminfo("MemTotal:       16307448 kB\n"
                                   "MemAvailable:    8000000 kB\n"
                                   "HugePages_Total:       0\n"
                                   "Broken:\n"
                                   "Bad: x kB\n");
  EXPECT_EQ(memory.at("MemTotal"), 16307448ULL * 1024);
  EXPECT_EQ(memory.at("MemAvailable"), 8000000ULL * 1024);
  EXPECT_EQ(memory.at("HugePages_Total"), 0U);
  EXPECT_FALSE(memory.contains("Broken"));
  EXPECT_FALSE(memory.contains("Bad"));
  const auto vm = ParseVmstat("pgfault 123456\npgmajfault 7\nbroken\n");
  EXPECT_EQ(vm.at("pgfault"), 123456U);
  EXPECT_EQ(vm.size(), 2U);
}

TEST(ProcReadingsTest, NetDevTakesBytesAndPacketsBothWays) {
  const auto interfaces = ParseNetDev(
      "Inter-|   Receive                                                |  Transmit\n"
      " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
      "drop fifo colls carrier compressed\n"
      "    lo:    1000      10    0    0    0     0          0         0     1000      10    0 "
      "   0    0     0       0          0\n"
      "  eth0:123456789012 999 0 0 0 0 0 0 5555 77 0 0 0 0 0 0\n"
      "  bad0: 1 2 3\n");
  ASSERT_EQ(interfaces.size(), 2U);
  EXPECT_EQ(interfaces.at("eth0").ReceivedBytes, 123456789012ULL);
  EXPECT_EQ(interfaces.at("eth0").ReceivedPackets, 999U);
  EXPECT_EQ(interfaces.at("eth0").SentBytes, 5555U);
  EXPECT_EQ(interfaces.at("eth0").SentPackets, 77U);
  EXPECT_EQ(interfaces.at("lo").SentBytes, 1000U);
}

TEST(ProcReadingsTest, DiskStatsKeepOnlyWholeDisks) {
  const auto disks =
      ParseDiskStats("   8       0 sda 1000 10 80000 500 2000 20 160000 900 3 1200 1400 0 0 0 0\n"
                     "   8       1 sda1 900 10 70000 400 1900 20 150000 800 0 1100 1300\n"
                     " 259       0 nvme0n1 5 0 40 1 6 0 48 2 0 7 3\n"
                     "   7       0 loop0 1 0 2 0 0 0 0 0 0 0 0\n",
                     {"sda", "nvme0n1"});
  ASSERT_EQ(disks.size(), 2U);
  const auto& sda = disks.at("sda");
  EXPECT_EQ(sda.Reads, 1000U);
  EXPECT_EQ(sda.SectorsRead, 80000U);
  EXPECT_EQ(sda.Writes, 2000U);
  EXPECT_EQ(sda.SectorsWritten, 160000U);
  EXPECT_EQ(sda.InFlight, 3U);
  EXPECT_EQ(sda.BusyMilliseconds, 1200U);
  EXPECT_EQ(disks.at("nvme0n1").SectorsWritten, 48U);
}

TEST(ProcReadingsTest, ProcessStatSurvivesOddNamesAndNegativePriorities) {
  struct TCase {
    std::string Text;
    std::optional<std::string> Name;
  };
  const std::string tail = " S 1 1234 1234 0 -1 4194560 500 0 0 0 70 30 0 0 -20 -10 4 0 100 "
                           "123456789 2048 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3";
  const TCase cases[] = {
      {"1234 (bash)" + tail, "bash"},
      {"1234 (a b) (c)) x)" + tail, "a b) (c)) x"},
      {"1234 ()" + tail, ""},
      {"1234 (short) S 1 2 3", std::nullopt},
      {"x (bash)" + tail, std::nullopt},
      {"1234 bash" + tail, std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Text);
    const auto process = ParseProcessStat(testCase.Text);
    ASSERT_EQ(process.has_value(), testCase.Name.has_value());
    if (!process)
      continue;
    EXPECT_EQ(process->Name, *testCase.Name);
    EXPECT_EQ(process->Pid, 1234U);
    EXPECT_EQ(process->CpuTicks, 100U);
    EXPECT_EQ(process->Threads, 4U);
    EXPECT_EQ(process->VirtualBytes, 123456789U);
    EXPECT_EQ(process->ResidentPages, 2048U);
  }
  EXPECT_EQ(ProcessInstanceName(*ParseProcessStat("1234 (bash)" + tail)), "bash_1234");
}

} // namespace
} // namespace ostrel::explorer
