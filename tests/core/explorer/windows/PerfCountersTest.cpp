#include "core/explorer/windows/PerfCounters.h"
#include "core/explorer/CounterTypes.h"
#include "support/WmiTableFake.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

struct TPerfTest : ::testing::Test {
  ostrel::test::TWmiTable Host;
  ostrel::test::TWmiTableLocator Locator{Host};
  TWmiPerfCounters Counters{Locator, std::chrono::milliseconds(0)};

  TPerfTest() {
    const auto processor = [](const std::string& name, const std::string& busy) {
      return os::TInstanceProperties{
          {"Caption", "NULL"},         {"Description", "NULL"}, {"Frequency_Object", "0"},
          {"InterruptsPersec", "200"}, {"Name", name},          {"PercentProcessorTime", busy},
          {"Timestamp_Sys100NS", "0"}};
    };
    Host.Classes["Win32_PerfFormattedData_PerfOS_Processor"] = {
        processor("0", "12"), processor("1", "NULL"), processor("_Total", "7")};
    Host.Classes["Win32_PerfFormattedData_PerfOS_Memory"] = {
        {{"AvailableMBytes", "2048"}, {"Caption", "NULL"}, {"Name", "NULL"}, {"PagesPersec", "3"}}};
  }
};

TEST_F(TPerfTest, ObjectsAreTheFormattedClassesWithTheirNumericPropertiesAndInstances) {
  os::TCounters objects;
  ASSERT_EQ(Counters.EnumObjects("pc7", objects), 0U);
  // no class list from the host: the common classes it has, in the list's order
  EXPECT_EQ(objects, (os::TCounters{
                         {"PerfOS_Processor", 3, {{"InterruptsPersec"}, {"PercentProcessorTime"}}},
                         {"PerfOS_Memory", 0, {{"AvailableMBytes"}, {"PagesPersec"}}}}));

  Host.Classes["meta_class"] = {{{"__CLASS", "Win32_PerfFormattedData_PerfOS_Memory"}},
                                {{"__CLASS", "Win32_PerfFormattedData"}},
                                {{"__CLASS", "Win32_PerfRawData_PerfOS_Memory"}}};
  ASSERT_EQ(Counters.EnumObjects("pc7", objects), 0U);
  ASSERT_EQ(objects.size(), 1U);
  EXPECT_EQ(objects[0].Name, "PerfOS_Memory");

  std::vector<std::string> counters;
  std::vector<std::string> instances;
  ASSERT_EQ(Counters.EnumObjectItems("pc7", "PerfOS_Processor", counters, instances), 0U);
  EXPECT_EQ(counters, (std::vector<std::string>{"InterruptsPersec", "PercentProcessorTime"}));
  EXPECT_EQ(instances, (std::vector<std::string>{"0", "1", "_Total"}));
  EXPECT_EQ(Counters.EnumObjectItems("pc7", "PerfOS_Nothing", counters, instances), kPdhNoObject);
  EXPECT_EQ(Counters.ErrorText(kPdhNoObject),
            "The specified object was not found on the computer.");
}

TEST_F(TPerfTest, ASampleReadsTheClassTwiceAndGivesOneValuePerInstance) {
  os::TCounterSample sample;
  ASSERT_EQ(Counters.Sample("pc7", "PerfOS_Processor", "PercentProcessorTime",
                            {"0", "1", "_total", "9"}, sample),
            0U);
  EXPECT_EQ(sample.Values,
            (std::vector<std::optional<double>>{12.0, std::nullopt, 7.0, std::nullopt}));
  EXPECT_EQ(GetCounterTypeName(sample.CounterType), "PERF_COUNTER_LARGE_RAWCOUNT");
  EXPECT_NE(sample.Explanation.find("Win32_PerfFormattedData_PerfOS_Processor"), std::string::npos);
  ASSERT_EQ(Host.Statements.size(), 2U);
  EXPECT_EQ(Host.Statements[0], Host.Statements[1]);

  ASSERT_EQ(Counters.Sample("pc7", "PerfOS_Memory", "AvailableMBytes", {}, sample), 0U);
  EXPECT_EQ(sample.Values, (std::vector<std::optional<double>>{2048.0}));

  EXPECT_EQ(Counters.Sample("pc7", "PerfOS_Memory", "Nothing", {}, sample), kPdhNoCounter);
  EXPECT_EQ(Counters.Sample("pc7", "PerfOS_Nothing", "AvailableMBytes", {}, sample), kPdhNoObject);
}

TEST_F(TPerfTest, NamesThatAreNotIdentifiersNeverReachAQuery) {
  os::TCounterSample sample;
  std::vector<std::string> counters;
  std::vector<std::string> instances;
  EXPECT_EQ(Counters.Sample("pc7", "PerfOS_Memory where 1=1", "AvailableMBytes", {}, sample), 87U);
  EXPECT_EQ(Counters.Sample("pc7", "PerfOS_Memory", "AvailableMBytes,Name", {}, sample), 87U);
  EXPECT_EQ(Counters.EnumObjectItems("pc7", "", counters, instances), 87U);
  EXPECT_TRUE(Host.Statements.empty());
}

TEST_F(TPerfTest, ConnectionFailuresAreStatusCodes) {
  os::TCounters objects;
  Host.Denied = true;
  EXPECT_EQ(Counters.EnumObjects("pc7", objects), 5U);
  Host.Denied = false;
  Host.Unreachable = true;
  EXPECT_EQ(Counters.EnumObjects("pc7", objects), 1722U);
  EXPECT_EQ(Counters.ErrorText(5), "Access is denied.");
}

} // namespace
} // namespace ostrel::explorer
