#include "core/explorer/SystemNames.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

TEST(SystemNamesTest, ClientBuildsNameTheirRelease) {
  struct TCase {
    std::int32_t Build;
    const char* Name;
  };
  const TCase cases[] = {
      {0, ""},
      {-5, ""},
      {1, "Non-Windows (1)"},
      {300, "Non-Windows (300)"},
      {499, "Non-Windows (499)"},
      {500, "Windows 2000"},
      {528, "Windows NT 3.1"},
      {807, "Windows NT 3.5"},
      {1357, "Windows NT 3.51"},
      {1381, "Windows NT 4"},
      {2195, "Windows 2000"},
      {2504, "Windows 2000"},
      {2505, "Windows Server 2003"},
      {2600, "Windows XP"},
      {3790, "Windows Server 2003"},
      {5047, "Windows Server 2003"},
      {5048, "Windows Server 2008"},
      {6000, "Windows Vista"},
      {6001, "Windows Vista SP 1 / Windows Server 2008"},
      {6002, "Windows Vista SP 2"},
      {7599, "Windows Server 2008"},
      {7600, "Windows 7"},
      {7601, "Windows 7 SP 1"},
      {7602, "Windows 8 / Windows Server 2012"},
      {8400, "Windows Home Server 2011"},
      {9200, "Windows 8 / Windows Server 2012"},
      {9600, "Windows 8 / Windows Server 2012"},
      {9999, "Windows 8 / Windows Server 2012"},
      {10000, "Windows 10"},
      {14392, "Windows 10"},
      {14393, "Windows 10 / Windows Server 2016"},
      {22631, "Windows 10 / Windows Server 2016"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetOSNameFromBuild(c.Build), c.Name) << c.Build;
}

} // namespace
} // namespace ostrel::explorer
