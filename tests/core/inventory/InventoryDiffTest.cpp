#include "core/inventory/InventoryDiff.h"

#include <gtest/gtest.h>

#include <functional>

namespace ostrel::inventory {
namespace {

using model::TNetObject;

TNetObject Host(std::uint8_t last, const char* name, const char* mac = "") {
  TNetObject device;
  device.IPv4 = net::TIPv4::FromOctets(10, 0, 0, last);
  device.IPv4Address = "10.0.0." + std::to_string(last);
  device.Name = name;
  device.MACAddress = mac;
  return device;
}

TKnownDevice Known(const TNetObject& device, bool gone = false) {
  return {IdentifyDevice(device).Key, device, gone};
}

std::vector<net::TIPv4> Range(std::uint8_t first, std::uint8_t last) {
  std::vector<net::TIPv4> addresses;
  for (int i = first; i <= last; ++i)
    addresses.push_back(net::TIPv4::FromOctets(10, 0, 0, static_cast<std::uint8_t>(i)));
  return addresses;
}

std::string Summary(const std::vector<TDeviceOutcome>& outcomes) {
  std::string text;
  for (const auto& outcome : outcomes) {
    text += std::string(DeviceStateName(outcome.State)) + " " + outcome.Identity.Key;
    for (const auto& change : outcome.Changes)
      text += " [" + change.Field + ": " + change.Old + " -> " + change.New + "]";
    text += "\n";
  }
  return text;
}

TEST(InventoryDiffTest, ClassifiesEachDevice) {
  const TNetObject nas = Host(5, "nas", "00-11-32-00-00-05");
  const TNetObject printer = Host(6, "printer");
  const TNetObject outside = Host(200, "far", "00-11-32-00-00-C8");

  struct TCase {
    const char* Why;
    std::vector<TKnownDevice> Known;
    std::vector<TNetObject> Seen;
    std::optional<std::vector<net::TIPv4>> Scanned;
    TAskedFields Asked;
    std::string Expected;
  };
  auto renamed = nas;
  renamed.Name = "storage";
  auto moved = nas;
  moved.IPv4 = net::TIPv4::FromOctets(10, 0, 0, 9);
  moved.IPv4Address = "10.0.0.9";
  auto withMAC = printer;
  withMAC.MACAddress = "00-11-32-00-00-06";
  auto withoutMAC = nas;
  withoutMAC.MACAddress.clear();
  auto printerRenamed = printer;
  printerRenamed.Name = "printer2";
  auto sameCard = Host(7, "alias", "00-11-32-00-00-05");
  const TCase cases[] = {
      {"never seen: new", {}, {nas}, Range(1, 10), kEveryField, "new mac:00-11-32-00-00-05\n"},
      {"seen as before: unchanged",
       {Known(nas)},
       {nas},
       Range(1, 10),
       kEveryField,
       "unchanged mac:00-11-32-00-00-05\n"},
      {"a renamed device with a MAC is changed",
       {Known(nas)},
       {renamed},
       Range(1, 10),
       kEveryField,
       "changed mac:00-11-32-00-00-05 [Name: nas -> storage]\n"},
      {"a device that moved address is the same device",
       {Known(nas)},
       {moved},
       Range(1, 10),
       kEveryField,
       "changed mac:00-11-32-00-00-05 [IPv4: 10.0.0.5 -> 10.0.0.9]\n"},
      {"silent in the range: gone",
       {Known(nas), Known(printer)},
       {nas},
       Range(1, 10),
       kEveryField,
       "unchanged mac:00-11-32-00-00-05\ngone ip:10.0.0.6|PRINTER\n"},
      {"silent outside the range: nothing", {Known(outside)}, {}, Range(1, 10), kEveryField, ""},
      {"gone already: not gone again", {Known(printer, true)}, {}, Range(1, 10), kEveryField, ""},
      {"without a range every known device was scanned",
       {Known(outside)},
       {},
       std::nullopt,
       kEveryField,
       "gone mac:00-11-32-00-00-C8\n"},
      {"a device without a MAC renamed is another device",
       {Known(printer)},
       {printerRenamed},
       Range(1, 10),
       kEveryField,
       "new ip:10.0.0.6|PRINTER2\ngone ip:10.0.0.6|PRINTER\n"},
      {"a MAC learnt later keeps the device and takes the MAC as its identity",
       {Known(printer)},
       {withMAC},
       Range(1, 10),
       kEveryField,
       "changed mac:00-11-32-00-00-06 [MAC:  -> 00-11-32-00-00-06]\n"},
      {"a MAC not learnt this time is no change when MACs were not asked",
       {Known(nas)},
       {withoutMAC},
       Range(1, 10),
       kNameFields,
       "unchanged mac:00-11-32-00-00-05\n"},
      {"two addresses answering with one card stay two devices",
       {},
       {nas, sameCard},
       Range(1, 10),
       kEveryField,
       "new mac:00-11-32-00-00-05\nnew ip:10.0.0.7|ALIAS\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    EXPECT_EQ(Summary(DiffDevices(c.Known, c.Seen, c.Scanned, c.Asked)), c.Expected);
  }
}

TEST(InventoryDiffTest, FieldsTheScanDidNotAskAreKept) {
  TNetObject old = Host(5, "nas", "00-11-32-00-00-05");
  old.OS = "Linux";
  old.TCPPorts = "22,80";
  old.User = "anna";
  old.Memory = 4096;
  old.MACVendor = "Synology";

  struct TCase {
    const char* Why;
    std::function<void(TNetObject&)> Seen;
    TAskedFields Asked;
    std::vector<TFieldChange> Changes;
    std::function<void(const TNetObject& merged)> Check;
  };
  const TCase cases[] = {
      {"a plain scan learns nothing of ports, OS and user and keeps them",
       [](TNetObject& s) { s.MACAddress.clear(); },
       kNameFields,
       {},
       [](const TNetObject& m) {
         EXPECT_EQ(m.OS, "Linux");
         EXPECT_EQ(m.TCPPorts, "22,80");
         EXPECT_EQ(m.User, "anna");
         EXPECT_EQ(m.Memory, 4096);
         EXPECT_EQ(m.MACAddress, "00-11-32-00-00-05");
         EXPECT_EQ(m.MACVendor, "Synology");
       }},
      {"a port scan that found a port closed is a change",
       [](TNetObject& s) { s.TCPPorts = "22"; },
       kNameFields | kPortFields,
       {{"Ports", "22,80", "22"}},
       [](const TNetObject& m) { EXPECT_EQ(m.TCPPorts, "22"); }},
      {"a port scan that found none open is a change too",
       [](TNetObject&) {},
       kNameFields | kPortFields,
       {{"Ports", "22,80", ""}},
       nullptr},
      {"a value the scan found counts even when not asked",
       [](TNetObject& s) { s.OS = "FreeBSD"; },
       kNameFields,
       {{"OS", "Linux", "FreeBSD"}},
       nullptr},
      {"a deep scan compares numbers, an unknown one as empty",
       [](TNetObject& s) {
         s.OS = "Linux";
         s.User = "anna";
       },
       kNameFields | kDeepFields | kNetBIOSFields,
       {{"Memory", "4096", ""}},
       nullptr},
      {"a name differing only in case is no change, and the old spelling stays",
       [](TNetObject& s) { s.Name = "NAS"; },
       kNameFields,
       {},
       [](const TNetObject& m) { EXPECT_EQ(m.Name, "nas"); }},
      {"times and round trips are no change",
       [](TNetObject& s) {
         s.PingTime = 3;
         s.SystemUpTime = 99;
         s.Timestamp.Value = 46000;
         s.OS = "Linux";
       },
       kNameFields,
       {},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    TNetObject seen = Host(5, "nas", "00-11-32-00-00-05");
    c.Seen(seen);
    TNetObject merged;
    EXPECT_EQ(CompareDevices(old, seen, c.Asked, merged), c.Changes);
    if (c.Check)
      c.Check(merged);
  }
}

TEST(InventoryDiffTest, AskedFieldsFollowTheSettings) {
  EXPECT_EQ(AskedFields({}), kNameFields);
  EXPECT_EQ(AskedFields({.Ports = true, .PortList = "22"}), kNameFields | kPortFields);
  TScanSettings deep;
  deep.Deep = true;
  EXPECT_EQ(AskedFields(deep), kNameFields | kNetBIOSFields | kDeepFields);
  TScanSettings names;
  names.NetBIOS = names.IPv6 = true;
  EXPECT_EQ(AskedFields(names), kNameFields | kNetBIOSFields | kIPv6Fields);
}

TEST(InventoryDiffTest, StateNamesReadBack) {
  for (const auto state :
       {TDeviceState::Unchanged, TDeviceState::New, TDeviceState::Changed, TDeviceState::Gone})
    EXPECT_EQ(DeviceStateFromName(DeviceStateName(state)), state);
  EXPECT_EQ(DeviceStateFromName("lost"), std::nullopt);
}

} // namespace
} // namespace ostrel::inventory
