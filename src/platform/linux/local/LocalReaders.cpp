#include "platform/linux/local/LocalReaders.h"

#include "platform/linux/local/DpkgSoftwareReader.h"
#include "platform/linux/local/LocalAccountReader.h"
#include "platform/linux/local/LocalProcessReader.h"
#include "platform/linux/local/LocalServiceReader.h"
#include "platform/linux/local/LogindSessionReader.h"

namespace ostrel::platform::linux_os {

std::unique_ptr<os::IProcessReader> MakeLocalProcessReader() {
  return std::make_unique<TLocalProcessReader>();
}

std::unique_ptr<os::IServiceReader> MakeLocalServiceReader() {
  return std::make_unique<TLocalServiceReader>();
}

std::unique_ptr<os::ISoftwareReader> MakeLocalSoftwareReader() {
  return std::make_unique<TDpkgSoftwareReader>();
}

std::unique_ptr<os::ITerminalSessionReader> MakeLocalTerminalSessionReader() {
  return std::make_unique<TLogindSessionReader>();
}

std::unique_ptr<os::IAccountReader> MakeLocalAccountReader() {
  return std::make_unique<TLocalAccountReader>();
}

} // namespace ostrel::platform::linux_os
