#include "core/Core.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The umbrella header must compile on its own (no header may depend on an include order) and
// expose the core's types together.
TEST(CoreHeaderTest, ExposesTheCoreTogether) {
  model::TNetObject device;
  device.IPv4 = net::StrToIPv4("192.168.1.10");
  device.IPv4Address = net::IPv4ToStr(device.IPv4);
  EXPECT_EQ(device.IPv4.Value, 3232235786U);
  EXPECT_EQ(device.IPv4Address, "192.168.1.10");
  EXPECT_EQ(device.PingTime, -1);
}

} // namespace
} // namespace ostrel
