#include "platform/linux/ProcArpCache.h"

#include "core/probes/Mac.h"

#include <gtest/gtest.h>

namespace ostrel::platform::linux_os {
namespace {

TEST(ProcArpCacheTest, ParsesRowsAndMarksIncompleteOnes) {
  const std::string text =
      "IP address       HW type     Flags       HW address            Mask     Device\n"
      "192.168.77.1     0x1         0x2         00:50:56:c0:00:08     *        eth0\n"
      "192.168.77.20    0x1         0x0         00:00:00:00:00:00     *        eth0\n"
      "192.168.77.21    0x1         0x6         aa:bb:cc:dd:ee:ff     *        eth1\n"
      "garbage line\n"
      "300.1.1.1        0x1         0x2         00:11:22:33:44:55     *        eth0\n";
  const auto rows = ParseProcNetArp(text);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0].Address, net::TIPv4::FromOctets(192, 168, 77, 1));
  EXPECT_EQ(probes::MACBytesToStr(rows[0].Mac), "00-50-56-C0-00-08");
  EXPECT_FALSE(rows[0].Invalid);
  EXPECT_TRUE(rows[1].Invalid);
  EXPECT_FALSE(rows[2].Invalid);
  EXPECT_TRUE(ParseProcNetArp("").empty());
}

TEST(ProcArpCacheTest, ReadsTheSystemTableWithoutFailing) {
  TProcArpCache cache;
  (void)cache.ReadArpCache(); // contents depend on the machine; it must simply read
  TProcArpCache missing("/nonexistent/arp");
  EXPECT_TRUE(missing.ReadArpCache().empty());
}

} // namespace
} // namespace ostrel::platform::linux_os
