#include "platform/linux/SecretProcess.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ostrel::platform::linux_os {
namespace {

// In a child, so that the test process stays as it was.
TEST(SecretProcessTest, AProtectedProcessCannotBeDumped) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool before = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1;
    const bool protectedNow = ProtectSecretsOfThisProcess();
    const bool after = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
    ::_exit(before && protectedNow && after ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace ostrel::platform::linux_os
