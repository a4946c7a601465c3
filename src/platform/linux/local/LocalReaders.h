#pragma once

#include "core/os/AccountReader.h"
#include "core/os/SystemReaders.h"

#include <memory>

namespace ostrel::platform::linux_os {

// The readers of this machine's own processes, services, software, login sessions and accounts
// for the device explorer (they serve the empty host only). The bus readers talk to the system
// bus and report 1722 where there is none, as in most containers.
[[nodiscard]] std::unique_ptr<os::IProcessReader> MakeLocalProcessReader();
[[nodiscard]] std::unique_ptr<os::IServiceReader> MakeLocalServiceReader();
[[nodiscard]] std::unique_ptr<os::ISoftwareReader> MakeLocalSoftwareReader();
[[nodiscard]] std::unique_ptr<os::ITerminalSessionReader> MakeLocalTerminalSessionReader();
[[nodiscard]] std::unique_ptr<os::IAccountReader> MakeLocalAccountReader();

} // namespace ostrel::platform::linux_os
