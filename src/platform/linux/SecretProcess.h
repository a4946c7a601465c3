#pragma once

namespace ostrel::platform::linux_os {

// Marks this process as one that holds passwords: it is no longer dumpable, so a crash writes
// no core file with them and other processes of the same user cannot attach to it or read its
// memory through /proc. The programs call it at their start (they may hold a password at any
// time: prompted, or kept for a host), the network-management helper before its first request.
// False when the system refused.
bool ProtectSecretsOfThisProcess();

} // namespace ostrel::platform::linux_os
