#include "core/remote/SystemText.h"

#include <gtest/gtest.h>

namespace ostrel::remote {
namespace {

TEST(SystemTextTest, OSNameFromPlatformVersionAndServerBits) {
  struct TCase {
    std::uint32_t Platform, Major, Minor, Type, Build;
    const char* Expected;
  };
  const TCase cases[] = {
      {500, 10, 0, 0x8000, 0, "Windows Server 2016"},
      {500, 10, 0, 0x1003, 0, "Windows 10"},
      // A Unix (Xenix) server is one whatever version it claims: Samba on a NAS says 6.1.
      {500, 10, 0, 0x0800, 0, "Unix/Linux"},
      {500, 6, 1, 0x00809A03, 0, "Unix/Linux"},
      {500, 6, 1, 0x00809A03, 7601, "Unix/Linux"},
      {500, 6, 1, 0x8000 | 0x0800, 0, "Unix/Linux"},
      {500, 6, 3, 0x8000, 0, "Windows Server 2012 R2"},
      {500, 6, 3, 0, 0, "Windows 8.1"},
      {500, 6, 1, 0x8003, 0, "Windows Server 2008 R2"},
      {500, 6, 0, 0, 0, "Windows Vista"},
      {500, 5, 2, 0, 0, "Windows XP Pro x64"},
      {500, 5, 0, 0x8000, 0, "Windows Server 2000"},
      {500, 6, 4, 0, 0, "Windows 6.4"},
      {500, 6, 4, 0x0800, 0, "Unix/Linux"},
      {500, 4, 7, 0, 0, "Windows NT4"},
      {500, 4, 7, 0x0800, 0, "Unix/Linux"},
      {400, 4, 10, 0, 0, "Windows 98"},
      {400, 4, 0, 0, 0, "Windows 9x/ME"},
      {400, 4, 90, 0, 0, "Windows ME"},
      {400, 3, 51, 0, 0, "OS/2 3.51"},
      {300, 6, 22, 0, 0, "DOS 6.22"},
      {600, 1, 2, 0, 0, "OSF 1.2"},
      {700, 7, 3, 0, 0, "VMS 7.3"},
      {0, 10, 0, 0x8000, 0, ""},
      {800, 1, 0, 0, 0, ""},
      // A known build names the release of version 10.0.
      {500, 10, 0, 0, 19045, "Windows 10"},
      {500, 10, 0, 0, 22000, "Windows 11"},
      {500, 10, 0, 0, 26100, "Windows 11"},
      {500, 10, 0, 0x8000, 14393, "Windows Server 2016"},
      {500, 10, 0, 0x8000, 17763, "Windows Server 2019"},
      {500, 10, 0, 0x8000, 20348, "Windows Server 2022"},
      {500, 10, 0, 0x8000, 26100, "Windows Server 2025"},
      {500, 6, 1, 0, 7601, "Windows 7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetOSNameFromVersion(c.Platform, c.Major, c.Minor, c.Type, c.Build), c.Expected)
        << c.Platform << " " << c.Major << "." << c.Minor << " type " << c.Type << " build "
        << c.Build;
  }
}

TEST(SystemTextTest, ShortenOSNameAndCleanCPUName) {
  struct TCase {
    const char* Text;
    const char* OS;
    const char* CPU;
  };
  const TCase cases[] = {
      {"Microsoft Windows 7 Professional Service Pack 1", "Windows 7 Pro SP1",
       "Microsoft Windows 7 Professional Service Pack 1"},
      {"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", "Intel Core i7-8700 CPU @ 3.20GHz",
       "Intel Core i7-8700 3.20GHz"},
      {"Microsoft Windows Server 2008 R2 Enterprise Edition NULL 64-bit",
       "Windows Server 2008 R2 Ent 64-bit",
       "Microsoft Windows Server 2008 R2 Enterprise Edition "
       "NULL 64-bit"},
      {"microsoft\xC2\xAE windows seven STANDARD", "windows 7 Std",
       "microsoft\xC2\xAE windows "
       "seven STANDARD"},
      {"  GenuineIntel Processor  Technology ", "GenuineIntel Processor Technology", "Intel"},
      {"AMD Ryzen 7 PRO 4750U with Radeon Graphics", "AMD Ryzen 7 PRO 4750U with Radeon Graphics",
       "AMD Ryzen 7 PRO 4750U with Radeon Graphics"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortenOSName(c.Text), c.OS) << c.Text;
    EXPECT_EQ(CleanCPUName(c.Text), c.CPU) << c.Text;
  }
}

TEST(SystemTextTest, ReplacingIgnoresCaseAndNeverRescans) {
  EXPECT_EQ(ReplaceTextIgnoringCase("aAa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceTextIgnoringCase("Service PACK 2", "service pack ", "SP"), "SP2");
  EXPECT_EQ(ReplaceTextIgnoringCase("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceTextIgnoringCase("ab", "abc", "x"), "ab");
}

TEST(SystemTextTest, HostOfARecordAndServerNames) {
  model::TNetObject device;
  device.IPv4Address = "10.0.0.7,10.0.0.8";
  device.MachineName = "PC7";
  EXPECT_EQ(GetNetObjectHost(device, false), "10.0.0.7");
  EXPECT_EQ(GetNetObjectHost(device, true), "PC7");
  device.MachineName.clear();
  EXPECT_EQ(GetNetObjectHost(device, true), "10.0.0.7");
  device.MachineName = "PC7";
  device.IPv4Address.clear();
  EXPECT_EQ(GetNetObjectHost(device, false), "PC7");

  EXPECT_EQ(ServerNameOf("10.0.0.7"), "\\\\10.0.0.7");
  EXPECT_EQ(ServerNameOf("\\\\pc7"), "\\\\pc7");
  EXPECT_EQ(ServerNameOf(""), "\\\\.");
  EXPECT_EQ(ServerNameOf("  "), "\\\\.");
}

} // namespace
} // namespace ostrel::remote
