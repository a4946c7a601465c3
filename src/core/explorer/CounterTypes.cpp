#include "core/explorer/CounterTypes.h"

#include <fmt/format.h>

#include <array>
#include <utility>

namespace ostrel::explorer {

namespace {

using namespace perf;

constexpr std::array<std::pair<std::uint32_t, const char*>, 31> kNamed{{
    {kCounterCounter, "PERF_COUNTER_COUNTER"},
    {kCounterTimer, "PERF_COUNTER_TIMER"},
    {kCounterQueuelenType, "PERF_COUNTER_QUEUELEN_TYPE"},
    {kCounterLargeQueuelenType, "PERF_COUNTER_LARGE_QUEUELEN_TYPE"},
    {kCounterBulkCount, "PERF_COUNTER_BULK_COUNT"},
    {kCounterText, "PERF_COUNTER_TEXT"},
    {kCounterRawcount, "PERF_COUNTER_RAWCOUNT"},
    {kCounterLargeRawcount, "PERF_COUNTER_LARGE_RAWCOUNT"},
    {kCounterRawcountHex, "PERF_COUNTER_RAWCOUNT_HEX"},
    {kCounterLargeRawcountHex, "PERF_COUNTER_LARGE_RAWCOUNT_HEX"},
    {kSampleFraction, "PERF_SAMPLE_FRACTION"},
    {kSampleCounter, "PERF_SAMPLE_COUNTER"},
    {kCounterNodata, "PERF_COUNTER_NODATA"},
    {kCounterTimerInv, "PERF_COUNTER_TIMER_INV"},
    {kSampleBase, "PERF_SAMPLE_BASE"},
    {kAverageTimer, "PERF_AVERAGE_TIMER"},
    {kAverageBase, "PERF_AVERAGE_BASE"},
    {kAverageBulk, "PERF_AVERAGE_BULK"},
    {k100NsecTimer, "PERF_100NSEC_TIMER"},
    {k100NsecTimerInv, "PERF_100NSEC_TIMER_INV"},
    {kCounterMultiTimer, "PERF_COUNTER_MULTI_TIMER"},
    {kCounterMultiTimerInv, "PERF_COUNTER_MULTI_TIMER_INV"},
    {kCounterMultiBase, "PERF_COUNTER_MULTI_BASE"},
    {k100NsecMultiTimer, "PERF_100NSEC_MULTI_TIMER"},
    {k100NsecMultiTimerInv, "PERF_100NSEC_MULTI_TIMER_INV"},
    {kRawFraction, "PERF_RAW_FRACTION"},
    {kRawBase, "PERF_RAW_BASE"},
    {kElapsedTime, "PERF_ELAPSED_TIME"},
    {kCounterHistogramType, "PERF_COUNTER_HISTOGRAM_TYPE"},
    {kCounterDelta, "PERF_COUNTER_DELTA"},
    {kCounterLargeDelta, "PERF_COUNTER_LARGE_DELTA"},
}};

const char* FieldName(std::uint32_t type) {
  const std::uint32_t subtype = type & kSubtypeMask;
  switch (type & kTypeMask) {
  case kTypeNumber:
    switch (subtype) {
    case kNumberHex:
      return "PERF_NUMBER_HEX";
    case kNumberDecimal:
      return "PERF_NUMBER_DEC";
    case kNumberDec1000:
      return "PERF_NUMBER_DEC1000";
    default:
      return nullptr;
    }
  case kTypeCounter:
    switch (subtype) {
    case kCounterValue:
      return "PERF_COUNTER_VALUE";
    case kCounterRate:
      return "PERF_COUNTER_RATE";
    case kCounterFraction:
      return "PERF_COUNTER_FRACTION";
    case kCounterBase:
      return "PERF_COUNTER_BASE";
    case kCounterElapsed:
      return "PERF_COUNTER_ELAPSED";
    case kCounterQueuelen:
      return "PERF_COUNTER_QUEUELEN";
    case kCounterHistogram:
      return "PERF_COUNTER_HISTOGRAM";
    default:
      return nullptr;
    }
  case kTypeText:
    switch (subtype) {
    case kTextUnicode:
      return "PERF_TEXT_UNICODE";
    case kTextAscii:
      return "PERF_TEXT_ASCII";
    default:
      return nullptr;
    }
  default:
    return "PERF_TYPE_ZERO";
  }
}

} // namespace

std::string GetCounterTypeName(std::uint32_t type) {
  for (const auto& [value, name] : kNamed)
    if (value == type)
      return name;
  if (const char* name = FieldName(type))
    return name;
  return fmt::format("0x{:08X}", type);
}

} // namespace ostrel::explorer
