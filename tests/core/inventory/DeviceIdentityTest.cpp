#include "core/inventory/DeviceIdentity.h"

#include <gtest/gtest.h>

namespace ostrel::inventory {
namespace {

model::TNetObject Device(const char* address, const char* name, const char* mac) {
  model::TNetObject device;
  device.IPv4Address = address;
  device.Name = name;
  device.MACAddress = mac;
  return device;
}

TEST(DeviceIdentityTest, KeyByMACNameAndAddress) {
  struct TCase {
    const char* Why;
    model::TNetObject Device;
    TDeviceIdentity Expected;
  };
  const TCase cases[] = {
      {"a universal MAC is the device, whatever its name and address",
       Device("10.0.0.7", "nas", "00-11-32-AA-BB-CC"),
       {"mac:00-11-32-AA-BB-CC", false}},
      {"colons and lower case read as the record's form",
       Device("10.0.0.7", "nas", "00:11:32:aa:bb:cc"),
       {"mac:00-11-32-AA-BB-CC", false}},
      {"a locally administered MAC goes with the name, which compares without case",
       Device("10.0.0.7", " Phone ", "DA-A1-19-00-00-01"),
       {"rmac:DA-A1-19-00-00-01|PHONE", true}},
      {"bit 0x02 of the first byte marks it",
       Device("10.0.0.7", "x", "02-00-00-00-00-01"),
       {"rmac:02-00-00-00-00-01|X", true}},
      {"no MAC: address and name",
       Device("10.0.0.7", "Printer", ""),
       {"ip:10.0.0.7|PRINTER", false}},
      {"an all-zero MAC is no MAC",
       Device("10.0.0.7", "", "00-00-00-00-00-00"),
       {"ip:10.0.0.7|", false}},
      {"the first address of a list reaches the host",
       Device("10.0.0.7, 10.0.0.9", "gw", ""),
       {"ip:10.0.0.7|GW", false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    EXPECT_EQ(IdentifyDevice(c.Device), c.Expected);
  }
}

TEST(DeviceIdentityTest, LocallyAdministeredBit) {
  EXPECT_TRUE(IsLocallyAdministeredMAC("06-00-00-00-00-00"));
  EXPECT_TRUE(IsLocallyAdministeredMAC("fe:00:00:00:00:00"));
  EXPECT_FALSE(IsLocallyAdministeredMAC("00-50-56-00-00-00"));
  EXPECT_FALSE(IsLocallyAdministeredMAC("01-00-5E-00-00-01")); // multicast bit only
  EXPECT_FALSE(IsLocallyAdministeredMAC("X2-00"));
  EXPECT_FALSE(IsLocallyAdministeredMAC(""));
}

} // namespace
} // namespace ostrel::inventory
