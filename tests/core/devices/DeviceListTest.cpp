#include "core/devices/DeviceList.h"

#include "core/net/IPv4.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace ostrel::devices {
namespace {

using model::TNetObject;
using net::TIPv4;

TNetObject Host(int last, const std::string& name = {}) {
  TNetObject record;
  model::ClearNetObject(record);
  record.IPv4 = TIPv4::FromOctets(10, 0, 0, static_cast<std::uint8_t>(last));
  record.IPv4Address = net::IPv4ToStr(record.IPv4);
  record.Name = name;
  return record;
}

std::vector<std::string> Names(const TDeviceList& list) {
  std::vector<std::string> names;
  for (const auto& record : list.Snapshot())
    names.push_back(record.Name);
  return names;
}

TEST(DeviceListTest, AddDeviceAppendsMergesAndHonoursUpdateOnly) {
  TDeviceList list;
  std::int64_t count = -1;
  EXPECT_EQ(list.AddDevice(-1, Host(1, "a"), true, count), -1) << "update only adds nothing";
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.AddDevice(-1, Host(1, "a"), false, count), 0);
  EXPECT_EQ(list.AddDevice(-1, Host(2, "b"), false, count), 1);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(list.At(0).Modified);

  (void)list.TakeForSave();
  EXPECT_FALSE(list.At(0).Modified);
  EXPECT_EQ(list.AddDevice(-1, Host(1, "A"), true, count), 0);
  EXPECT_FALSE(list.At(0).Modified) << "a merge that changed nothing keeps the flag";
  EXPECT_EQ(list.AddDevice(0, Host(1, "renamed"), true, count), 0);
  EXPECT_TRUE(list.At(0).Modified);
  EXPECT_EQ(list.At(0).Name, "renamed");
  EXPECT_THROW(list.AddDevice(7, Host(1), true, count), std::out_of_range);
}

TEST(DeviceListTest, FindObjectByAddressAndByMachineName) {
  TDeviceList list;
  std::int64_t count = 0;
  auto first = Host(3, "x");
  first.MachineName = "SERVER";
  list.AddDevice(-1, first, false, count);
  auto second = Host(4, "y");
  second.MachineName = "server";
  list.AddDevice(-1, second, false, count);

  TNetObject found;
  ASSERT_TRUE(list.FindObject(TIPv4::FromOctets(10, 0, 0, 4), found));
  EXPECT_EQ(found.Name, "y");
  ASSERT_TRUE(list.FindObject(std::string_view("Server"), found));
  EXPECT_EQ(found.Name, "x") << "the first match wins";
  EXPECT_FALSE(list.FindObject(TIPv4::FromOctets(10, 0, 0, 9), found));
  EXPECT_FALSE(list.FindObject(std::string_view("nobody"), found));
  EXPECT_EQ(list.IndexOfIPv4(TIPv4::FromOctets(10, 0, 0, 4)), 1);
  EXPECT_EQ(list.IndexOfIPv4(TIPv4::FromOctets(10, 0, 0, 9)), -1);
}

TEST(DeviceListTest, AddByHand) {
  TDeviceList list;
  std::int64_t count = 0;
  list.AddDevice(-1, Host(1, "listed"), false, count);
  int resolved = 0;
  const TNameResolver resolver = [&](const std::string& name) {
    ++resolved;
    return name == "twin" ? std::vector<std::string>{"10.0.0.7", "10.0.0.8"}
                          : std::vector<std::string>{};
  };

  EXPECT_EQ(list.AddByHand({"10.0.0.1", "OTHER", ""}, resolver), 0) << "focuses the listed row";
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.AddByHand({"10.0.0.5", "NEW", "desk"}, resolver), 1);
  EXPECT_EQ(list.At(1).Desc, "desk");
  EXPECT_EQ(list.At(1).PingTime, -1);
  EXPECT_EQ(list.AddByHand({"", "twin", ""}, resolver), 3) << "focuses the second";
  EXPECT_EQ(list.At(2).IPv4Address, "10.0.0.7");
  EXPECT_EQ(list.At(3).Name, "twin");
  EXPECT_EQ(list.AddByHand({"", "nowhere", ""}, resolver), -1);
  EXPECT_EQ(list.AddByHand({"", "", ""}, resolver), -1);
  EXPECT_EQ(resolved, 2);
  EXPECT_EQ(list.Count(), 4);
}

TEST(DeviceListTest, EditClearContentDeleteAndClear) {
  TDeviceList list;
  std::int64_t count = 0;
  for (int i = 0; i < 5; ++i) {
    auto record = Host(i + 1, "n" + std::to_string(i));
    record.OS = "os";
    list.AddDevice(-1, record, false, count);
  }

  EXPECT_FALSE(list.EditByHand(0, [](TDeviceTexts&) { return false; }));
  EXPECT_TRUE(list.EditByHand(0, [](TDeviceTexts& texts) {
    EXPECT_EQ(texts.Address, "10.0.0.1");
    texts.Address = "10.0.0.99";
    texts.Name = "EDITED";
    return true;
  }));
  EXPECT_EQ(list.At(0).IPv4, TIPv4::FromOctets(10, 0, 0, 99));
  EXPECT_EQ(list.At(0).OS, "os") << "edit stores the three texts only";
  EXPECT_THROW(list.EditByHand(0,
                               [](TDeviceTexts& texts) {
                                 texts.Address = "nonsense";
                                 texts.Name = "LOST";
                                 return true;
                               }),
               net::EIPv4Error);
  EXPECT_EQ(list.At(0).Name, "EDITED");

  list.ClearContent(2);
  EXPECT_EQ(list.At(2).IPv4Address, "10.0.0.3");
  EXPECT_EQ(list.At(2).IPv4, TIPv4::FromOctets(10, 0, 0, 3));
  EXPECT_TRUE(list.At(2).Name.empty());
  EXPECT_TRUE(list.At(2).OS.empty());
  EXPECT_EQ(list.At(2).PSTime, -1);

  list.DeletePositions({4, 1, 4});
  EXPECT_EQ(Names(list), (std::vector<std::string>{"EDITED", "", "n3"}));
  EXPECT_EQ(list.AddressTexts(), (std::vector<std::string>{"10.0.0.99", "10.0.0.3", "10.0.0.4"}));
  EXPECT_EQ(list.AddressTexts({2, 0, 9}), (std::vector<std::string>{"10.0.0.4", "10.0.0.99"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(DeviceListTest, ConcurrentReportsForTheSameAddressMergeIntoOneRecord) {
  TDeviceList list;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&list, t] {
      for (int i = 0; i < 200; ++i) {
        std::int64_t count = 0;
        auto record = Host(i % 20 + 1, "t" + std::to_string(t));
        list.AddDevice(-1, record, false, count);
        TNetObject copy;
        (void)list.FindObject(record.IPv4, copy);
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(list.Count(), 20);
}

} // namespace
} // namespace ostrel::devices
