#include "core/model/DateTime.h"

#include "core/model/DateTimeError.h"

#include "support/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace ostrel::model {
namespace {

TEST(DateTimeTest, DayCountsMatchTheCalendar) {
  struct TCase {
    double Value;
    TDateTimeParts Parts;
  };
  const TCase cases[] = {
      {0.0, {1899, 12, 30, 0, 0, 0, 0}},       {2.0, {1900, 1, 1, 0, 0, 0, 0}},
      {30000.0, {1982, 2, 18, 0, 0, 0, 0}},    {30000.5, {1982, 2, 18, 12, 0, 0, 0}},
      {36526.0, {2000, 1, 1, 0, 0, 0, 0}},     {45000.75, {2023, 3, 15, 18, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0, 0}},     {-693593.0, {1, 1, 1, 0, 0, 0, 0}},
      {2958465.0, {9999, 12, 31, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(TDateTime{c.Value}.ToParts(), c.Parts);
    EXPECT_DOUBLE_EQ(TDateTime::FromParts(c.Parts).Value, c.Value);
  }
}

TEST(DateTimeTest, TimeOfDayKeepsMilliseconds) {
  const TDateTimeParts parts{2024, 2, 29, 23, 59, 58, 789};
  const TDateTime value = TDateTime::FromParts(parts);
  EXPECT_EQ(value.ToParts(), parts);
  EXPECT_DOUBLE_EQ(value.DatePart(), TDateTime::FromDate(2024, 2, 29).Value);
  EXPECT_NEAR(value.TimePart(), (86400000.0 - 1211.0) / kMillisecondsPerDay, 1e-9);
}

TEST(DateTimeTest, TimeThatRoundsToMidnightMovesToTheNextDay) {
  EXPECT_EQ((TDateTime{1.0 - 1e-10}.ToParts()), (TDateTimeParts{1899, 12, 31, 0, 0, 0, 0}));
  EXPECT_EQ((TDateTime{-1.0 - (1.0 - 1e-10)}.ToParts()),
            (TDateTimeParts{1899, 12, 30, 0, 0, 0, 0}));
}

TEST(DateTimeTest, ImpossiblePartsRaise) {
  const TDateTimeParts cases[] = {
      {1900, 2, 29, 0, 0, 0, 0}, {2023, 4, 31, 0, 0, 0, 0}, {2023, 13, 1, 0, 0, 0, 0},
      {2023, 0, 1, 0, 0, 0, 0},  {0, 1, 1, 0, 0, 0, 0},     {2023, 1, 1, 24, 0, 0, 0},
      {2023, 1, 1, 0, 60, 0, 0}, {2023, 1, 1, 0, 0, 60, 0}, {2023, 1, 1, 0, 0, 0, 1000},
      {2023, 1, 1, -1, 0, 0, 0},
  };
  for (const TDateTimeParts& parts : cases) {
    SCOPED_TRACE(testing::Message()
                 << parts.Year << "-" << parts.Month << "-" << parts.Day << " " << parts.Hour << ":"
                 << parts.Minute << ":" << parts.Second << "." << parts.Millisecond);
    EXPECT_THROW((void)TDateTime::FromParts(parts), EDateTimeError);
  }
  EXPECT_NO_THROW((void)TDateTime::FromDate(2000, 2, 29));
}

TEST(DateTimeTest, OrdersByDayCount) {
  EXPECT_LT(TDateTime{1.5}, TDateTime{2.0});
  EXPECT_EQ(TDateTime{3.25}, TDateTime::FromParts({1900, 1, 2, 6, 0, 0, 0}));
  EXPECT_GT(TDateTime::Now(), TDateTime::FromDate(2020, 1, 1));
}

using ::ostrel::test::TTimeZoneGuard;

TEST(DateTimeTest, TimePointsConvertInTheLocalZone) {
  using namespace std::chrono;
  const system_clock::time_point noonUtc =
      system_clock::from_time_t(0) + days(45000 - 25569) + hours(12) + milliseconds(250);
  struct TCase {
    const char* Zone;
    TDateTimeParts Local;
  };
  const TCase cases[] = {
      {"UTC0", {2023, 3, 15, 12, 0, 0, 250}},
      {"XXX-2", {2023, 3, 15, 14, 0, 0, 250}},
      {"XXX+13", {2023, 3, 14, 23, 0, 0, 250}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Zone);
    const TTimeZoneGuard zone(c.Zone);
    const TDateTime local = TDateTime::FromTimePoint(noonUtc);
    EXPECT_EQ(local.ToParts(), c.Local);
    EXPECT_EQ(local.ToTimePoint(), noonUtc);
  }
}

} // namespace
} // namespace ostrel::model
