#include "core/explorer/windows/WindowsReaders.h"

#include "core/explorer/windows/RegistrySoftwareReader.h"
#include "core/explorer/windows/WmiProcessReader.h"
#include "core/explorer/windows/WmiRemoteActions.h"
#include "core/explorer/windows/WmiServiceReader.h"
#include "core/explorer/windows/WmiTerminalSessionReader.h"

namespace ostrel::explorer::windows {

std::unique_ptr<os::IServiceReader> MakeWmiServiceReader(os::IWmiLocator& wmi) {
  return std::make_unique<TWmiServiceReader>(wmi);
}

std::unique_ptr<os::IProcessReader> MakeWmiProcessReader(os::IWmiLocator& wmi) {
  return std::make_unique<TWmiProcessReader>(wmi);
}

std::unique_ptr<os::ISoftwareReader> MakeRegistrySoftwareReader(os::IRemoteRegistry& registry) {
  return std::make_unique<TRegistrySoftwareReader>(registry);
}

std::unique_ptr<os::ITerminalSessionReader> MakeWmiTerminalSessionReader(os::IWmiLocator& wmi) {
  return std::make_unique<TWmiTerminalSessionReader>(wmi);
}

std::unique_ptr<os::IRemoteActions> MakeWmiRemoteActions(os::IWmiLocator& wmi) {
  return std::make_unique<TWmiRemoteActions>(wmi);
}

} // namespace ostrel::explorer::windows
