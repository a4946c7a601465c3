#include "platform/linux/SecretProcess.h"

#include <sys/prctl.h>

namespace ostrel::platform::linux_os {

bool ProtectSecretsOfThisProcess() {
  return ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

} // namespace ostrel::platform::linux_os
