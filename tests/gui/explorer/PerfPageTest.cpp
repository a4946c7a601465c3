#include "gui/explorer/pages/PerfPage.h"

#include "gui/explorer/PageTestSupport.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel::gui {
namespace {

using test::RemoteTarget;
using test::WaitIdle;

class TFakeCounters : public os::IPerfCounters {
public:
  std::uint32_t EnumStatus = 0;
  test::TGate* SampleGate = nullptr;
  std::atomic<int> Samples{0};
  std::mutex Lock;
  std::vector<std::string> SampledInstances;

  std::uint32_t EnumObjects(const std::string& /*host*/, os::TCounters& objects) override {
    objects = {{"Processor", 2, {{"% Processor Time"}, {"Interrupts/sec"}}},
               {"Memory", 0, {{"Available Bytes"}}}};
    return EnumStatus;
  }
  std::uint32_t EnumObjectItems(const std::string& /*host*/, const std::string& object,
                                std::vector<std::string>& counters,
                                std::vector<std::string>& instances) override {
    counters = {"% Processor Time"};
    if (object == "Processor")
      instances = {"0", "_Total"};
    return 0;
  }
  std::uint32_t Sample(const std::string& /*host*/, const std::string& /*object*/,
                       const std::string& /*counter*/, const std::vector<std::string>& instances,
                       os::TCounterSample& sample) override {
    if (SampleGate != nullptr && !SampleGate->Wait())
      return 1;
    ++Samples;
    {
      std::lock_guard lock(Lock);
      SampledInstances = instances;
    }
    sample.CounterType = 0x10410400;
    sample.Explanation = "Share of time the processor is busy.";
    if (instances.empty())
      sample.Values = {1234567.5};
    else
      sample.Values = {12.25, std::nullopt};
    return 0;
  }
  [[nodiscard]] std::string ErrorText(std::uint32_t status) const override {
    return "Counter error " + std::to_string(status);
  }
};

class TPerfPageTest : public testing::Test {
protected:
  TFakeCounters FCounters;
  TPerfPage FPage{&FCounters, model::FixedFormatSettings()};

  void Load() {
    FPage.Bind(RemoteTarget());
    FPage.Load(false);
    ASSERT_TRUE(WaitIdle(FPage));
  }
  QTreeWidgetItem* Node(int object, int child) const {
    return FPage.Tree().topLevelItem(object)->child(child);
  }
};

TEST(TFormatCounterValueTest, SixDecimalsWithThousandsSeparators) {
  model::TFormatSettings german = model::FixedFormatSettings();
  german.DecimalSeparator = ",";
  german.ThousandSeparator = ".";
  model::TFormatSettings english = german;
  english.DecimalSeparator = ".";
  english.ThousandSeparator = ",";
  const struct {
    double Value;
    const model::TFormatSettings& Settings;
    const char* Text;
  } cases[] = {
      {0.0, english, "0.000000"},           {999.0, english, "999.000000"},
      {1000.0, english, "1,000.000000"},    {1234567.5, english, "1,234,567.500000"},
      {-1234.25, english, "-1,234.250000"}, {1234567.5, german, "1.234.567,500000"},
      {0.0000004, english, "0.000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FormatCounterValue(c.Value, c.Settings), c.Text);
  }
}

TEST_F(TPerfPageTest, LoadListsObjectsWithTheirInstanceCountAndCounters) {
  Load();
  ASSERT_EQ(FPage.Tree().topLevelItemCount(), 2);
  EXPECT_EQ(FPage.Tree().topLevelItem(0)->text(0), "Processor");
  ASSERT_EQ(FPage.Tree().topLevelItem(0)->childCount(), 3);
  EXPECT_EQ(Node(0, 0)->text(0), "Number of instances: 2");
  EXPECT_EQ(Node(0, 2)->text(0), "Interrupts/sec");
  EXPECT_EQ(Node(1, 0)->text(0), "Number of instances: 0");
  EXPECT_EQ(FPage.Status(), "2 item(s)");
}

TEST_F(TPerfPageTest, UnreadableObjectListShowsTheCountersErrorText) {
  FCounters.EnumStatus = 0xC0000BB8;
  Load();
  EXPECT_EQ(FPage.Tree().topLevelItemCount(), 0);
  EXPECT_EQ(FPage.Status(), QString("Counter error %1").arg(0xC0000BB8U));
}

TEST_F(TPerfPageTest, SelectingAnObjectListsItsInstancesWithoutSampling) {
  Load();
  FPage.Tree().setCurrentItem(FPage.Tree().topLevelItem(0));
  ASSERT_TRUE(WaitIdle(FPage));
  ASSERT_EQ(FPage.Values().topLevelItemCount(), 2);
  EXPECT_EQ(FPage.Values().topLevelItem(1)->text(0), "_Total");
  EXPECT_EQ(FPage.Values().topLevelItem(1)->text(1), "");
  EXPECT_EQ(FPage.PathLabel().text(), "Processor");
  EXPECT_EQ(FCounters.Samples.load(), 0);
}

TEST_F(TPerfPageTest, SelectingACounterSamplesEveryInstanceOffTheInterfaceThread) {
  Load();
  test::TGate gate;
  FCounters.SampleGate = &gate;
  FPage.Tree().setCurrentItem(Node(0, 1));
  // The sample waits for this thread to open the gate: a sample taken on the interface thread
  // would never get here.
  EXPECT_TRUE(FPage.IsBusy());
  gate.Open();
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_EQ(FCounters.SampledInstances, (std::vector<std::string>{"0", "_Total"}));
  EXPECT_EQ(FPage.PathLabel().text(), "Processor(*)\\% Processor Time");
  EXPECT_EQ(FPage.TypeLabel().text(), "Counter type: PERF_COUNTER_COUNTER");
  EXPECT_EQ(FPage.DescriptionLabel().text(), "Share of time the processor is busy.");
  ASSERT_EQ(FPage.Values().topLevelItemCount(), 2);
  EXPECT_EQ(FPage.Values().topLevelItem(0)->text(1), "12.250000");
  EXPECT_EQ(FPage.Values().topLevelItem(1)->text(1), ""); // unreadable value
}

TEST_F(TPerfPageTest, CounterOfAnObjectWithoutInstancesShowsOneNoneRow) {
  Load();
  FPage.Tree().setCurrentItem(Node(1, 1));
  ASSERT_TRUE(WaitIdle(FPage));
  EXPECT_EQ(FPage.PathLabel().text(), "Memory\\Available Bytes");
  ASSERT_EQ(FPage.Values().topLevelItemCount(), 1);
  EXPECT_EQ(FPage.Values().topLevelItem(0)->text(0), "(none)");
  EXPECT_EQ(FPage.Values().topLevelItem(0)->text(1), "1,234,567.500000");
}

TEST_F(TPerfPageTest, SelectionMadeWhileSamplingIsSampledNext) {
  Load();
  test::TGate gate;
  FCounters.SampleGate = &gate;
  FPage.Tree().setCurrentItem(Node(0, 1));
  FPage.Tree().setCurrentItem(Node(1, 1));
  gate.Open();
  ASSERT_TRUE(
      QTest::qWaitFor([this] { return FCounters.Samples.load() == 2 && !FPage.IsBusy(); }, 10000));
  EXPECT_EQ(FPage.Values().topLevelItem(0)->text(0), "(none)");
}

TEST_F(TPerfPageTest, ExportWritesTheValueList) {
  Load();
  FPage.Tree().setCurrentItem(Node(0, 1));
  ASSERT_TRUE(WaitIdle(FPage));
  test::TTempFile file("PerfList.csv");
  QString error;
  ASSERT_TRUE(FPage.Export(file.Name(), error));
  EXPECT_EQ(file.Text(), "Instance;Value\r\n0;12.250000\r\n_Total;\r\n");
}

} // namespace
} // namespace ostrel::gui
