#pragma once

#include "core/explorer/linux/PerfObjects.h"
#include "core/os/PerfCounters.h"

#include <chrono>
#include <string>

namespace ostrel::platform::linux_os {

// This machine's performance counters from /proc and /sys: the objects of
// explorer::PerfObjects. Serves only this machine; another host gets kNoMachine. Sample takes two
// readings `interval` apart. Statuses are the performance helper's codes, with their texts from
// ErrorText.
class TLinuxPerfCounters final : public os::IPerfCounters {
public:
  static constexpr std::uint32_t kNoMachine = 0x800007D0;
  static constexpr std::uint32_t kNoData = 0x800007D5;
  static constexpr std::uint32_t kNoObject = 0xC0000BB8;
  static constexpr std::uint32_t kNoCounter = 0xC0000BB9;

  explicit TLinuxPerfCounters(std::string procRoot = "/proc", std::string sysRoot = "/sys",
                              std::chrono::milliseconds interval = std::chrono::milliseconds(300));

  std::uint32_t EnumObjects(const std::string& host, os::TCounters& objects) override;
  std::uint32_t EnumObjectItems(const std::string& host, const std::string& object,
                                std::vector<std::string>& counters,
                                std::vector<std::string>& instances) override;
  std::uint32_t Sample(const std::string& host, const std::string& object,
                       const std::string& counter, const std::vector<std::string>& instances,
                       os::TCounterSample& sample) override;
  [[nodiscard]] std::string ErrorText(std::uint32_t status) const override;

private:
  // A reading of the files one part of the counters needs; false when they cannot be read.
  bool Read(explorer::TReadingPart part, explorer::TProcReading& reading) const;

  std::string FProcRoot;
  std::string FSysRoot;
  std::chrono::milliseconds FInterval;
};

} // namespace ostrel::platform::linux_os
