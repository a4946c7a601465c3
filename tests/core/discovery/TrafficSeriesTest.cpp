#include "core/discovery/TrafficSeries.h"

#include <gtest/gtest.h>

namespace ostrel::discovery {
namespace {

TEST(TrafficSeriesTest, FirstTickAfterResetOnlyPrimes) {
  TTrafficSeries series;
  series.Reset();
  EXPECT_EQ(series.Tag(), -1);
  const auto first = series.Tick(1000000, 500000, 1000);
  EXPECT_FALSE(first.Drawn);
  EXPECT_EQ(series.Tag(), 0);
  EXPECT_EQ(series.Download().back(), 0.0);

  const auto second = series.Tick(1000000 + 250000, 500000 + 2000, 500);
  EXPECT_TRUE(second.Drawn);
  EXPECT_DOUBLE_EQ(second.Down, 500.0) << "250000 bytes in 0.5 s are 500 kB/s";
  EXPECT_DOUBLE_EQ(second.Up, 4.0);
  // The newest value stands in the last two points until the next tick overwrites the last.
  EXPECT_DOUBLE_EQ(series.Download()[TTrafficSeries::kPoints - 1], 500.0);
  EXPECT_DOUBLE_EQ(series.Download()[TTrafficSeries::kPoints - 2], 500.0);
  EXPECT_DOUBLE_EQ(series.Download()[TTrafficSeries::kPoints - 3], 0.0);

  const auto idle = series.Tick(1250000, 502000, 1000);
  EXPECT_DOUBLE_EQ(idle.Down, 0.0);
  EXPECT_DOUBLE_EQ(series.Download()[TTrafficSeries::kPoints - 2], 0.0);
  EXPECT_DOUBLE_EQ(series.Download()[TTrafficSeries::kPoints - 3], 500.0);
  EXPECT_DOUBLE_EQ(series.Upload()[TTrafficSeries::kPoints - 3], 4.0);
}

TEST(TrafficSeriesTest, ScrollKeepsTheWindowOf240Ticks) {
  TTrafficSeries series;
  series.Reset();
  (void)series.Tick(0, 0, 1000);
  std::uint64_t in = 0;
  for (int t = 1; t <= 300; ++t) {
    in += static_cast<std::uint64_t>(t) * 1000;
    (void)series.Tick(in, 0, 1000);
  }
  EXPECT_DOUBLE_EQ(series.Download().back(), 300.0);
  EXPECT_DOUBLE_EQ(series.Download()[TTrafficSeries::kPoints - 2], 300.0);
  EXPECT_DOUBLE_EQ(series.Download()[0], 62.0) << "the 62nd tick is 238 ticks old";
}

TEST(TrafficSeriesTest, CounterGoingBackGivesNoFalseRate) {
  TTrafficSeries series;
  series.Reset();
  (void)series.Tick(5000000, 5000000, 1000);
  const auto restarted = series.Tick(100, 100, 1000);
  EXPECT_EQ(restarted.Down, 0.0);
  EXPECT_EQ(restarted.Up, 0.0);
  const auto zeroTime = series.Tick(200, 200, 0);
  EXPECT_EQ(zeroTime.Down, 0.0);
  const auto after = series.Tick(2100, 1100, 1000);
  EXPECT_DOUBLE_EQ(after.Down, 1.9);
  EXPECT_DOUBLE_EQ(after.Up, 0.9);
}

TEST(TrafficSeriesTest, Texts) {
  EXPECT_EQ(DownloadTotalText(1572864), "Download: 1.50 MB");
  EXPECT_EQ(UploadTotalText(0), "Upload: 0.00 B");
  EXPECT_EQ(DownloadRateText(0), "Download - 0.00 kB");
  EXPECT_EQ(UploadRateText(12.345), "Upload - 12.35 kB");
}

} // namespace
} // namespace ostrel::discovery
