#include "core/model/ServerType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ostrel::model {
namespace {

TEST(ServerTypeTest, NamesSetBitsInAscendingOrder) {
  struct TCase {
    std::uint32_t Flags;
    std::string Text;
  };
  const TCase cases[] = {
      {0, ""},
      {0x8003, "WORKSTATION,SERVER,SERVER_NT"},
      {0x1, "WORKSTATION"},
      {0x80000000U, "DOMAIN_ENUM"},
      {0x8000000, ""},
      {0x8000001, "WORKSTATION"},
      {0x10, "DOMAIN_BAKCTRL"},
      {0x400000 | 0x2000000, "WINDOWS,TERMINALSERVER"},
      {0xFFFFFFFFU,
       "WORKSTATION,SERVER,SQLSERVER,DOMAIN_CTRL,DOMAIN_BAKCTRL,TIME_SOURCE,AFP,NOVELL,"
       "DOMAIN_MEMBER,PRINTQ_SERVER,DIALIN_SERVER,XENIX_SERVER,NT,WFW,SERVER_MFPN,SERVER_NT,"
       "POTENTIAL_BROWSER,BACKUP_BROWSER,MASTER_BROWSER,DOMAIN_MASTER,SERVER_OSF,SERVER_VMS,"
       "WINDOWS,DFS,CLUSTER_NT,TERMINALSERVER,CLUSTER_VS_NT,DCE,ALTERNATE_XPORT,LOCAL_LIST_ONLY,"
       "DOMAIN_ENUM"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Flags);
    EXPECT_EQ(ServerTypeToStr(c.Flags), c.Text);
  }
}

} // namespace
} // namespace ostrel::model
