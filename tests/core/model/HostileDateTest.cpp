// A timestamp, install date or remote time from a file that is out of range
// (year 10000 and beyond, negative, infinite, NaN) shows as empty and never throws.
#include "core/model/DateTime.h"
#include "core/model/DeviceColumn.h"
#include "core/model/DeviceInspector.h"
#include "core/model/FormatSettings.h"
#include "core/model/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace ostrel::model {
namespace {

const double kHostile[] = {2958466.0,
                           3e6,
                           1e300,
                           -1e300,
                           -693594.5,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};

TEST(HostileDateTest, ValuesNoCalendarShowsHaveNoText) {
  const TFormatSettings settings = UserFormatSettings();
  for (const double value : kHostile) {
    SCOPED_TRACE(value);
    const TDateTime date{value};
    EXPECT_FALSE(date.IsValid());
    EXPECT_NO_THROW((void)date.ToParts());
    EXPECT_EQ(DateTimeToStrDef("", date, 0, settings), "");
    EXPECT_EQ(DateToStrDef("", date, settings), "");
    EXPECT_EQ(FormatDateTimeText("%Y-%m-%d %a", date, settings), "");
    TNetObject record;
    ClearNetObject(record);
    record.InstallDate = date;
    record.RemoteTime = date;
    record.Timestamp = date;
    EXPECT_EQ(CellText(record, TDeviceColumn::InstallDate, settings), "");
    EXPECT_EQ(CellText(record, TDeviceColumn::RemoteTime, settings), "");
  }
  // The last day of the calendar still shows.
  EXPECT_TRUE(TDateTime{2958465.5}.IsValid());
  EXPECT_NE(FormatDateTimeText("%Y", TDateTime{2958465.5}, settings), "");
}

TEST(HostileDateTest, SortingWithNaNKeepsAStrictOrder) {
  std::vector<TNetObject> records(40);
  for (std::size_t i = 0; i < records.size(); ++i) {
    ClearNetObject(records[i]);
    records[i].RemoteTime.Value =
        i % 3 == 0 ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(i % 7);
  }
  auto less = [](const TNetObject& a, const TNetObject& b) {
    return CompareDevices(a, b, TDeviceColumn::RemoteTime) < 0;
  };
  for (const auto& a : records) {
    EXPECT_FALSE(less(a, a));
    for (const auto& b : records) {
      if (less(a, b)) {
        EXPECT_FALSE(less(b, a));
      }
    }
  }
  EXPECT_NO_THROW(std::sort(records.begin(), records.end(), less));
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), less));
}

} // namespace
} // namespace ostrel::model
