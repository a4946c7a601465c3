#pragma once

#include "core/explorer/linux/ProcReadings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::explorer {

// Counter type values of the Windows performance header, for the counters this machine offers.
inline constexpr std::uint32_t kPerfCounterCounter = 0x10410400;   // PERF_COUNTER_COUNTER
inline constexpr std::uint32_t kPerfCounterBulkCount = 0x10410500; // PERF_COUNTER_BULK_COUNT
inline constexpr std::uint32_t kPerfCounterRawcount = 0x00010000;  // PERF_COUNTER_RAWCOUNT
inline constexpr std::uint32_t kPerfCounterLargeRawcount = 0x00010100;
inline constexpr std::uint32_t kPerf100NsecTimer = 0x20510500;    // PERF_100NSEC_TIMER
inline constexpr std::uint32_t kPerf100NsecTimerInv = 0x21510500; // PERF_100NSEC_TIMER_INV
inline constexpr std::uint32_t kPerfRawFraction = 0x20020400;     // PERF_RAW_FRACTION

// What a reading needs to hold for an object's counters.
enum class TReadingPart { Processor, Memory, Network, Disk, Process };

// A counter's value between two readings of the same machine (rates need both, raw counts take
// the later one); nullopt when the instance is missing from either or no time passed.
using TCounterValue = std::function<std::optional<double>(
    const TProcReading& before, const TProcReading& after, const std::string& instance)>;

struct TCounterDefinition {
  std::string Name;
  std::uint32_t Type = 0;
  std::string Explanation;
  TCounterValue Value;
};

struct TObjectDefinition {
  std::string Name;
  TReadingPart Part = TReadingPart::Processor;
  bool HasInstances = true;
  std::vector<TCounterDefinition> Counters;
};

// The objects this machine offers: "Processor", "Memory", "Network Interface", "PhysicalDisk"
// and "Process", in that order.
[[nodiscard]] const std::vector<TObjectDefinition>& PerfObjects();
// The object of that name (ignoring case); null when there is none.
[[nodiscard]] const TObjectDefinition* FindPerfObject(std::string_view name);
[[nodiscard]] const TCounterDefinition* FindPerfCounter(const TObjectDefinition& object,
                                                        std::string_view name);
// The object's instance names in a reading: sorted as the reading holds them, "_Total" last where
// the object has one; empty for an object without instances.
[[nodiscard]] std::vector<std::string> PerfInstances(const TObjectDefinition& object,
                                                     const TProcReading& reading);

} // namespace ostrel::explorer
