#pragma once

// Behaviour every inventory backend shares, run against each real database by its own test.

#include "core/inventory/InventoryStore.h"
#include "core/inventory/StoredRecord.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace ostrel::test {

using TStoreOpener = std::function<std::unique_ptr<inventory::IInventoryStore>()>;

inline model::TNetObject InventoryHost(std::uint8_t last, const std::string& name,
                                       const std::string& mac) {
  model::TNetObject device;
  device.IPv4 = net::TIPv4::FromOctets(10, 0, 0, last);
  device.IPv4Address = "10.0.0." + std::to_string(last);
  device.Name = name;
  device.MACAddress = mac;
  device.ALive = true;
  device.PingTime = 1;
  return device;
}

inline std::vector<net::TIPv4> InventoryRange(std::uint8_t first, std::uint8_t last) {
  std::vector<net::TIPv4> addresses;
  for (int i = first; i <= last; ++i)
    addresses.push_back(net::TIPv4::FromOctets(10, 0, 0, static_cast<std::uint8_t>(i)));
  return addresses;
}

inline inventory::TScanRecord InventoryScan(std::int64_t time) {
  inventory::TScanRecord scan;
  scan.Targets = "10.0.0.1-20";
  scan.Source = "range";
  scan.Machine = "scanner";
  scan.User = "anna";
  scan.Started = time - 5;
  scan.Ended = time;
  scan.Settings.Ports = true;
  scan.Settings.PortList = "22,80";
  return scan;
}

// Two scans with a host switched off and one renamed in between: one Gone and one Changed, the
// change in the log, every device once, the scans recorded with their settings.
inline void ExpectTwoScansGiveGoneAndChanged(inventory::IInventoryStore& store) {
  using inventory::TDeviceState;
  auto nas = InventoryHost(5, "nas", "00-11-32-00-00-05");
  nas.TCPPorts = "22";
  auto printer = InventoryHost(6, "printer", "");
  auto router = InventoryHost(1, "router", "00-11-32-00-00-01");
  auto first = InventoryScan(1'800'000'000);
  const auto outcomes1 = store.StoreScan(first, {router, nas, printer}, InventoryRange(1, 20));
  ASSERT_EQ(outcomes1.size(), 3U);
  for (const auto& outcome : outcomes1)
    EXPECT_EQ(outcome.State, TDeviceState::New);
  EXPECT_GT(first.Id, 0);
  EXPECT_EQ(first.DeviceCount, 3);

  nas.Name = "storage";
  auto second = InventoryScan(1'800'003'600);
  const auto outcomes2 = store.StoreScan(second, {router, nas}, InventoryRange(1, 20));
  ASSERT_EQ(outcomes2.size(), 3U);
  EXPECT_EQ(outcomes2[0].State, TDeviceState::Unchanged);
  EXPECT_EQ(outcomes2[1].State, TDeviceState::Changed);
  EXPECT_EQ(outcomes2[2].State, TDeviceState::Gone);
  EXPECT_EQ(outcomes2[2].Identity.Key, "ip:10.0.0.6|PRINTER");

  const auto devices = store.Devices();
  ASSERT_EQ(devices.size(), 3U);
  EXPECT_EQ(devices[0].Key, "mac:00-11-32-00-00-01");
  EXPECT_EQ(devices[0].ScanCount, 2);
  EXPECT_EQ(devices[0].FirstSeen, 1'800'000'000);
  EXPECT_EQ(devices[0].LastSeen, 1'800'003'600);
  EXPECT_EQ(devices[1].Device.Name, "storage");
  EXPECT_EQ(devices[1].Device.TCPPorts, "22");
  EXPECT_EQ(devices[1].State, TDeviceState::Changed);
  EXPECT_EQ(devices[2].State, TDeviceState::Gone);
  EXPECT_EQ(devices[2].LastSeen, 1'800'000'000);
  EXPECT_EQ(devices[2].StateScan, second.Id);

  const auto changes = store.Changes(0);
  ASSERT_EQ(changes.size(), 1U);
  EXPECT_EQ(changes[0].Key, "mac:00-11-32-00-00-05");
  EXPECT_EQ(changes[0].Change, (inventory::TFieldChange{"Name", "nas", "storage"}));
  EXPECT_EQ(changes[0].Scan, second.Id);
  EXPECT_TRUE(store.Changes(1'800'003'601).empty());

  const auto scans = store.Scans();
  ASSERT_EQ(scans.size(), 2U);
  EXPECT_EQ(scans[1].Settings, second.Settings);
  EXPECT_EQ(scans[1].DeviceCount, 2);
  EXPECT_EQ(scans[0].Machine, "scanner");

  // A third scan of a smaller range leaves the gone printer and everything outside alone.
  auto third = InventoryScan(1'800'007'200);
  const auto outcomes3 = store.StoreScan(third, {}, InventoryRange(2, 4));
  EXPECT_TRUE(outcomes3.empty());

  EXPECT_TRUE(store.SetKnown("mac:00-11-32-00-00-01", true, "IT", "the core router"));
  EXPECT_FALSE(store.SetKnown("mac:FF-FF-FF-FF-FF-FF", true, "", ""));
  const auto marked = store.Devices();
  EXPECT_TRUE(marked[0].Known);
  EXPECT_EQ(marked[0].Owner, "IT");
  EXPECT_EQ(marked[0].Note, "the core router");
}

// A peer's endless texts are bounded before they are stored.
inline void ExpectFieldsAreBounded(inventory::IInventoryStore& store) {
  auto host = InventoryHost(9, std::string(100000, 'n'), "00-11-32-00-00-09");
  host.Desc = std::string(1 << 20, 'd');
  auto scan = InventoryScan(1'800'000'000);
  scan.Targets = std::string(1 << 20, 't');
  store.StoreScan(scan, {host}, InventoryRange(9, 9));
  const auto devices = store.Devices();
  ASSERT_EQ(devices.size(), 1U);
  EXPECT_LE(devices[0].Device.Name.size(), inventory::kMaxStoredText);
  EXPECT_LE(devices[0].Device.Desc.size(), inventory::kMaxStoredText);
  EXPECT_LE(store.Scans().at(0).Targets.size(), inventory::kMaxStoredText);
  EXPECT_TRUE(store.SetKnown(devices[0].Key, true, std::string(100000, 'o'), "n"));
  EXPECT_LE(store.Devices()[0].Owner.size(), inventory::kMaxStoredText);
}

// Two processes store scans into one inventory at the same time: each process's own devices
// and the devices both see end up once, seen by every scan that saw them.
inline void ExpectConcurrentWritersLoseNothing(const TStoreOpener& open) {
  constexpr int kScansPerProcess = 15;
  constexpr int kDevicesPerScan = 40;
  auto devicesOf = [](int process) {
    std::vector<model::TNetObject> devices;
    for (int i = 0; i < kDevicesPerScan; ++i) {
      // Half are the same devices for both processes, half their own.
      const bool shared = i % 2 == 0;
      const int number = shared ? i : 100 * (process + 1) + i;
      auto device = InventoryHost(
          static_cast<std::uint8_t>(number % 250 + 1), "host" + std::to_string(number),
          fmt::format("00-11-32-00-{:02X}-{:02X}", number / 256, number % 256));
      devices.push_back(device);
    }
    return devices;
  };
  { (void)open(); } // the tables exist before the race starts

  std::vector<pid_t> children;
  for (int process = 0; process < 2; ++process) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int code = 0;
      try {
        auto store = open();
        for (int scan = 0; scan < kScansPerProcess; ++scan) {
          auto record = InventoryScan(1'800'000'000 + scan);
          record.Machine = "process" + std::to_string(process);
          // No range: a process never calls the other's devices gone.
          store->StoreScan(record, devicesOf(process), {});
        }
      } catch (const std::exception& error) {
        fprintf(stderr, "writer %d: %s\n", process, error.what());
        code = 1;
      }
      ::_exit(code);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }

  auto store = open();
  EXPECT_EQ(store->Scans().size(), 2U * kScansPerProcess);
  const auto devices = store->Devices();
  std::set<std::string> keys;
  for (const auto& device : devices) {
    EXPECT_TRUE(keys.insert(device.Key).second) << "stored twice: " << device.Key;
    const bool shared = std::stoi(device.Device.Name.substr(4)) < 100;
    EXPECT_EQ(device.ScanCount, shared ? 2 * kScansPerProcess : kScansPerProcess)
        << device.Device.Name;
  }
  EXPECT_EQ(devices.size(), static_cast<std::size_t>(kDevicesPerScan / 2 * 3));
}

} // namespace ostrel::test
