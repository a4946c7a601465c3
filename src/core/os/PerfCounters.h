#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::os {

struct TCounterItem {
  std::string Name;
  friend bool operator==(const TCounterItem&, const TCounterItem&) = default;
};

// One performance object with its counters.
struct TCounterRecord {
  std::string Name;                // object name, e.g. "Processor"
  std::uint32_t InstanceCount = 0; // 0 when the object has no instances
  std::vector<TCounterItem> Items; // its counters, in the machine's order
  friend bool operator==(const TCounterRecord&, const TCounterRecord&) = default;
};
using TCounters = std::vector<TCounterRecord>;

// One sample of one counter for every instance asked for.
struct TCounterSample {
  std::uint32_t CounterType = 0; // the counter type value (PERF_COUNTER_* bits)
  std::string Explanation;
  // One value per instance asked for, in that order (one value when no instance was asked
  // for); empty when the value could not be read or is invalid.
  std::vector<std::optional<double>> Values;
};

// Performance counters of a machine (/proc and /sys on this Linux machine). `host` empty means
// this machine. Calls return 0 or a status code whose text ErrorText gives, and may be called from
// any thread.
class IPerfCounters {
public:
  virtual ~IPerfCounters() = default;
  virtual std::uint32_t EnumObjects(const std::string& host, TCounters& objects) = 0;
  virtual std::uint32_t EnumObjectItems(const std::string& host, const std::string& object,
                                        std::vector<std::string>& counters,
                                        std::vector<std::string>& instances) = 0;
  // Samples the counter twice, about 300 ms apart, so rates have two samples. `instances` empty
  // samples an object without instances.
  virtual std::uint32_t Sample(const std::string& host, const std::string& object,
                               const std::string& counter,
                               const std::vector<std::string>& instances,
                               TCounterSample& sample) = 0;
  [[nodiscard]] virtual std::string ErrorText(std::uint32_t status) const = 0;
};

} // namespace ostrel::os
