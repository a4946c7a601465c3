// Sorting a device list of 65,536 rows by each column: SortDeviceRows (one sort key per record)
// against a stable sort that calls CompareDevices for every comparison, and the copy of the
// list that the grid sorts.
#include "core/model/DeviceColumn.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using ostrel::model::TDeviceColumn;
using ostrel::model::TNetObject;

constexpr int kRecordCount = 65536;

// A /16 of hosts in random order with the mix of fields a scan with deep queries leaves.
const std::vector<TNetObject>& Records() {
  static const std::vector<TNetObject> kRecords = [] {
    std::mt19937 random(2026);
    const auto below = [&random](int limit) {
      return std::uniform_int_distribution<int>(0, limit - 1)(random);
    };
    const std::array<const char*, 5> systems = {"Linux 6.1", "Windows 10 Pro", "Windows 11 Pro",
                                                "FreeBSD 14.0", ""};
    const std::array<const char*, 4> vendors = {"Intel Corporate", "Dell Inc.", "Raspberry Pi", ""};
    const std::array<const char*, 3> domains = {"WORKGROUP", "corp.example", ""};
    std::vector<TNetObject> list(kRecordCount);
    for (int i = 0; i < kRecordCount; ++i) {
      auto& record = list[static_cast<std::size_t>(i)];
      record.ALive = below(3) != 0;
      record.IPv4Address = "10.20." + std::to_string(i / 256) + "." + std::to_string(i % 256);
      if (below(2) == 0)
        record.IPv6Address = "fd00::" + std::to_string(below(9999)) + ":" + std::to_string(i);
      char mac[18];
      std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-%02X-%02X-%02X", below(256), below(256),
                    below(256), below(256), below(256), below(256));
      record.MACAddress = mac;
      record.Name = (below(2) == 0 ? "host-" : "HOST-") + std::to_string(below(kRecordCount));
      record.Domain = domains[static_cast<std::size_t>(below(3))];
      record.User = below(4) == 0 ? "user" + std::to_string(below(500)) : "";
      record.OS = systems[static_cast<std::size_t>(below(5))];
      record.MACVendor = vendors[static_cast<std::size_t>(below(4))];
      record.InstallDate.Value = 40000.0 + below(8000) + below(86400) / 86400.0;
      record.Model = "Model " + std::to_string(below(40));
      record.BIOS = "BIOS 1." + std::to_string(below(30));
      record.CPUCount = static_cast<std::uint8_t>(1 + below(16));
      record.CPU = "CPU @ " + std::to_string(1 + below(4)) + ".0GHz";
      record.CPUFreq = static_cast<std::uint32_t>(1000 + below(3000));
      record.Memory = 1024LL * (1 + below(64));
      record.Desc = below(3) == 0 ? "printer on floor " + std::to_string(below(9)) : "";
      record.SystemUpTime = static_cast<std::int64_t>(below(1'000'000)) * 1000;
      record.UUID = std::to_string(below(1'000'000)) + "-4a3b-11ee-8c99-0242ac120002";
      record.TCPPorts = below(2) == 0 ? "22,80" : "139,3389";
      record.PingTime = below(4) == 0 ? -1 : below(50);
      record.RemoteTime.Value = 46000.0 + below(86400) / 86400.0;
      record.Contact = below(5) == 0 ? "admin@example.org" : "";
      record.Location = below(5) == 0 ? "Room " + std::to_string(below(300)) : "";
      record.Vendor = record.MACVendor;
    }
    return list;
  }();
  return kRecords;
}

std::vector<int> ShuffledRows() {
  std::vector<int> rows(kRecordCount);
  std::iota(rows.begin(), rows.end(), 0);
  std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
  return rows;
}

void SetColumnLabel(benchmark::State& state) {
  const auto column = *ostrel::model::DeviceColumnFromIndex(static_cast<int>(state.range(0)));
  state.SetLabel(std::string(ostrel::model::GetColumnInfo(column).Caption));
}

void SortByKeys(benchmark::State& state) {
  const auto& records = Records();
  const auto start = ShuffledRows();
  const auto column = static_cast<TDeviceColumn>(state.range(0));
  for (auto _ : state) {
    auto rows = start;
    ostrel::model::SortDeviceRows(rows, ostrel::model::TDeviceSortKeys(records, column), true);
    benchmark::DoNotOptimize(rows.data());
  }
  SetColumnLabel(state);
}

void SortByComparator(benchmark::State& state) {
  const auto& records = Records();
  const auto start = ShuffledRows();
  const auto column = static_cast<TDeviceColumn>(state.range(0));
  for (auto _ : state) {
    auto rows = start;
    std::stable_sort(rows.begin(), rows.end(), [&records, column](int first, int second) {
      return ostrel::model::CompareDevices(records[static_cast<std::size_t>(first)],
                                           records[static_cast<std::size_t>(second)], column) < 0;
    });
    benchmark::DoNotOptimize(rows.data());
  }
  SetColumnLabel(state);
}

// The grid sorts a copy of the list taken under its lock; this is the price of that copy.
void CopyRecords(benchmark::State& state) {
  const auto& records = Records();
  for (auto _ : state) {
    std::vector<TNetObject> copy = records;
    benchmark::DoNotOptimize(copy.data());
  }
}

} // namespace

BENCHMARK(CopyRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByKeys)
    ->DenseRange(0, ostrel::model::kDeviceColumnCount - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SortByComparator)
    ->DenseRange(0, ostrel::model::kDeviceColumnCount - 1)
    ->Unit(benchmark::kMillisecond);
