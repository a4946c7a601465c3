#pragma once

#include "core/os/SystemReaders.h"
#include "core/os/Wmi.h"

#include <chrono>
#include <cstddef>

namespace ostrel::explorer::windows {

// How many owners may be asked of the host one process at a time (Win32_Process.GetOwner, one
// round trip each) after the logon-session associations left some unknown.
struct TOwnerLookupBudget {
  std::size_t MaxCalls = 32;
  std::chrono::milliseconds MaxTime{5000};
};

// The processes of a Windows host from WMI's Win32_Process, with their owners: the account of
// each process's logon session (two enumerations for all), then GetOwner for those still unknown
// while the budget lasts, then GetOwnerSid's SID text where only the SID can be had. Owners are
// shown without their domain. The host's stored credentials are used.
class TWmiProcessReader final : public os::IProcessReader {
public:
  explicit TWmiProcessReader(os::IWmiLocator& locator, TOwnerLookupBudget budget = {})
      : FLocator(locator), FBudget(budget) {}

  std::uint32_t GetProcesses(const std::string& host, os::TProcList& processes) override;

private:
  os::IWmiLocator& FLocator;
  TOwnerLookupBudget FBudget;
};

} // namespace ostrel::explorer::windows
