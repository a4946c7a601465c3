#pragma once

#include "core/os/PerfCounters.h"
#include "core/os/Wmi.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::explorer {

// Status codes of the counter reader besides the Windows ones (5 access denied, 1722 host not
// reachable, 87 a name a query cannot hold): the performance helper's own.
inline constexpr std::uint32_t kPdhNoObject = 0xC0000BB8;
inline constexpr std::uint32_t kPdhNoCounter = 0xC0000BB9;

// The prefix of the WMI classes of formatted performance data; an object's name is the rest of
// its class name ("PerfOS_Processor").
inline constexpr std::string_view kPerfClassPrefix = "Win32_PerfFormattedData_";

// The classes read when the host does not list its classes: the common objects of every
// Windows system.
[[nodiscard]] const std::vector<std::string>& CommonPerfClasses();

// The counters of one formatted-data object: its numeric properties, in the object's order,
// without the name, caption, description, frequency and time-stamp properties.
[[nodiscard]] std::vector<std::string> PerfCounterNames(const os::TInstanceProperties& object);

// Performance counters of a Windows host through WMI's formatted performance data: objects are
// the Win32_PerfFormattedData_* classes (listed by a meta_class query, else CommonPerfClasses),
// counters their numeric properties, instances the Name values of their objects. A sample
// reads the class twice, `interval` apart, and takes the second reading, so the host's rates
// have two samples. The host computes the values, so every counter's type is
// PERF_COUNTER_LARGE_RAWCOUNT (a number shown as it is).
class TWmiPerfCounters final : public os::IPerfCounters {
public:
  explicit TWmiPerfCounters(os::IWmiLocator& locator,
                            std::chrono::milliseconds interval = std::chrono::milliseconds(300))
      : FLocator(locator), FInterval(interval) {}

  std::uint32_t EnumObjects(const std::string& host, os::TCounters& objects) override;
  std::uint32_t EnumObjectItems(const std::string& host, const std::string& object,
                                std::vector<std::string>& counters,
                                std::vector<std::string>& instances) override;
  std::uint32_t Sample(const std::string& host, const std::string& object,
                       const std::string& counter, const std::vector<std::string>& instances,
                       os::TCounterSample& sample) override;
  [[nodiscard]] std::string ErrorText(std::uint32_t status) const override;

private:
  // The statement's answer (read twice, FInterval apart, when `twice`): 0, the connection's
  // status, or kPdhNoObject when the statement fails.
  std::uint32_t Read(const std::string& host, const std::string& wql, bool twice,
                     os::TInstances& objects);

  os::IWmiLocator& FLocator;
  std::chrono::milliseconds FInterval;
};

// The counters of Windows hosts over `locator`, which must outlive them.
[[nodiscard]] inline std::unique_ptr<os::IPerfCounters>
MakeWmiPerfCounters(os::IWmiLocator& locator) {
  return std::make_unique<TWmiPerfCounters>(locator);
}

} // namespace ostrel::explorer
