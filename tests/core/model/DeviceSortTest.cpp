#include "core/model/DeviceColumn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace ostrel::model {
namespace {

// Records whose fields repeat often (ties keep their order only in a stable sort) and whose
// texts differ in case, in bytes above 127 and in the characters between 'Z' and 'a'.
std::vector<TNetObject> VariedRecords() {
  const std::vector<std::string> texts = {
      "",       "a",    "A", "ab",         "AB",         "aB",     "abc",          "b",
      "Z",      "z",    "[", "_",          "`",          "{",      "\xc3\xa9tage", "\xc3\x89TAGE",
      "0",      "10",   "9", " x",         "x ",         "host-1", "HOST-1",       "host-10",
      "host-2", "\x7f", "~", "mixed Case", "MIXED case", "a\x80",  "a\xff",        "a\x01"};
  const std::vector<std::string> ipv4 = {
      "10.0.0.2", "10.0.0.10",   "10.0.0.9", "9.255.255.255",   "10.0.0",  "",
      "bad",      "192.168.1.1", "0.0.0.0",  "255.255.255.255", "10.0.0.2"};
  const std::vector<std::string> ipv6 = {
      "",        "::1",          "fe80::1",     "fe80::2",
      "FE80::1", "2001:db8::10", "2001:db8::9", "2001:db8::1, fe80::1",
      "garbage", "::",           "ffff::"};
  std::mt19937 random(12);
  const auto pick = [&random](const auto& values) {
    return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
  };
  const auto small = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<TNetObject> records(600);
  for (auto& record : records) {
    record.ALive = small(0, 1) == 1;
    record.IPv4Address = pick(ipv4);
    record.IPv6Address = pick(ipv6);
    record.MACAddress = pick(texts);
    record.Name = pick(texts);
    record.Domain = pick(texts);
    record.User = pick(texts);
    record.OS = pick(texts);
    record.MACVendor = pick(texts);
    record.InstallDate.Value = small(0, 4) * 10000.5;
    record.Model = pick(texts);
    record.BIOS = pick(texts);
    record.CPUCount = static_cast<std::uint8_t>(small(0, 3) * 85);
    record.CPU = pick(texts);
    record.CPUFreq = static_cast<std::uint32_t>(small(0, 3)) * 1'500'000'000U;
    record.Memory = small(-2, 2) * 4'000'000'000LL;
    record.Desc = pick(texts);
    record.SystemUpTime = small(-1, 3) * 5'000'000'000LL;
    record.UUID = pick(texts);
    record.TCPPorts = pick(texts);
    record.PingTime = small(-1, 3);
    record.RemoteTime.Value = small(-1, 2) * 0.25;
    record.Contact = pick(texts);
    record.Location = pick(texts);
    record.Vendor = pick(texts);
  }
  return records;
}

// The order of one comparison of CompareDevices per pair, as the grid sorted before.
std::vector<int> SortedByComparator(std::vector<int> rows, const std::vector<TNetObject>& records,
                                    TDeviceColumn column, bool ascending) {
  const auto size = static_cast<int>(records.size());
  const auto less = [&records, size, column](int first, int second) {
    if (first >= size || second >= size)
      return first < second;
    return CompareDevices(records[static_cast<std::size_t>(first)],
                          records[static_cast<std::size_t>(second)], column) < 0;
  };
  if (ascending) {
    std::stable_sort(rows.begin(), rows.end(), less);
  } else {
    std::stable_sort(rows.begin(), rows.end(),
                     [&less](int first, int second) { return less(second, first); });
  }
  return rows;
}

TEST(DeviceSortTest, OrderEqualsTheComparatorForEveryColumnAndDirection) {
  const auto records = VariedRecords();
  // A shuffled start, so that stability shows, and two positions past the end of the list.
  std::vector<int> rows(records.size() + 2);
  std::iota(rows.begin(), rows.end(), 0);
  std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
  for (int index = 0; index < kDeviceColumnCount; ++index) {
    const auto column = *DeviceColumnFromIndex(index);
    for (const bool ascending : {true, false}) {
      SCOPED_TRACE(std::string(GetColumnInfo(column).Caption) +
                   (ascending ? " ascending" : " descending"));
      auto sorted = rows;
      SortDeviceRows(sorted, TDeviceSortKeys(records, column), ascending);
      EXPECT_EQ(sorted, SortedByComparator(rows, records, column, ascending));
    }
  }
}

TEST(DeviceSortTest, TextsFoldOnlyLettersAndBytesAbove127SortLast) {
  std::vector<TNetObject> records(6);
  const char* names[] = {"b", "\xc3\xa9", "B", "_", "a", "A"};
  for (std::size_t i = 0; i < records.size(); ++i)
    records[i].Name = names[i];
  std::vector<int> rows = {0, 1, 2, 3, 4, 5};
  SortDeviceRows(rows, TDeviceSortKeys(records, TDeviceColumn::Name), true);
  // "a" and "A" tie and keep their order, so do "b" and "B"; '_' (between 'Z' and 'a') follows
  // every letter, since only a to z fold.
  EXPECT_EQ(rows, (std::vector<int>{4, 5, 0, 2, 3, 1}));
}

} // namespace
} // namespace ostrel::model
