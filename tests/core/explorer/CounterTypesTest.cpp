#include "core/explorer/CounterTypes.h"

#include <gtest/gtest.h>

namespace ostrel::explorer {
namespace {

TEST(CounterTypes, NamedConstantsHaveTheirDocumentedValues) {
  // The numbers Windows documents for these counter types.
  struct TCase {
    std::uint32_t Value;
    const char* Name;
  };
  const TCase cases[] = {
      {0x10410400, "PERF_COUNTER_COUNTER"},
      {0x20410500, "PERF_COUNTER_TIMER"},
      {0x00450400, "PERF_COUNTER_QUEUELEN_TYPE"},
      {0x00450500, "PERF_COUNTER_LARGE_QUEUELEN_TYPE"},
      {0x10410500, "PERF_COUNTER_BULK_COUNT"},
      {0x00000B00, "PERF_COUNTER_TEXT"},
      {0x00010000, "PERF_COUNTER_RAWCOUNT"},
      {0x00010100, "PERF_COUNTER_LARGE_RAWCOUNT"},
      {0x00000000, "PERF_COUNTER_RAWCOUNT_HEX"},
      {0x00000100, "PERF_COUNTER_LARGE_RAWCOUNT_HEX"},
      {0x20C20400, "PERF_SAMPLE_FRACTION"},
      {0x00410400, "PERF_SAMPLE_COUNTER"},
      {0x40000200, "PERF_COUNTER_NODATA"},
      {0x21410500, "PERF_COUNTER_TIMER_INV"},
      {0x40030401, "PERF_SAMPLE_BASE"},
      {0x30020400, "PERF_AVERAGE_TIMER"},
      {0x40030402, "PERF_AVERAGE_BASE"},
      {0x40020500, "PERF_AVERAGE_BULK"},
      {0x20510500, "PERF_100NSEC_TIMER"},
      {0x21510500, "PERF_100NSEC_TIMER_INV"},
      {0x22410500, "PERF_COUNTER_MULTI_TIMER"},
      {0x23410500, "PERF_COUNTER_MULTI_TIMER_INV"},
      {0x42030500, "PERF_COUNTER_MULTI_BASE"},
      {0x22510500, "PERF_100NSEC_MULTI_TIMER"},
      {0x23510500, "PERF_100NSEC_MULTI_TIMER_INV"},
      {0x20020400, "PERF_RAW_FRACTION"},
      {0x40030403, "PERF_RAW_BASE"},
      {0x30240500, "PERF_ELAPSED_TIME"},
      {0x80000000, "PERF_COUNTER_HISTOGRAM_TYPE"},
      {0x00400400, "PERF_COUNTER_DELTA"},
      {0x00400500, "PERF_COUNTER_LARGE_DELTA"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(GetCounterTypeName(test.Value), test.Name);
  }
}

TEST(CounterTypes, OtherValuesAreNamedByTheirTypeAndSubtypeFieldsOrInHexadecimal) {
  struct TCase {
    std::uint32_t Value;
    const char* Name;
  };
  const TCase cases[] = {
      {0x00000001, "PERF_NUMBER_HEX"},
      {0x00010001, "PERF_NUMBER_DEC"},
      {0x10020000, "PERF_NUMBER_DEC1000"},
      {0x00000401, "PERF_COUNTER_VALUE"},
      {0x00010401, "PERF_COUNTER_RATE"},
      {0x00020401, "PERF_COUNTER_FRACTION"},
      {0x00030401, "PERF_COUNTER_BASE"},
      {0x00040400, "PERF_COUNTER_ELAPSED"},
      {0x00050401, "PERF_COUNTER_QUEUELEN"},
      {0x00060400, "PERF_COUNTER_HISTOGRAM"},
      {0x00000800, "PERF_TEXT_UNICODE"},
      {0x00010B00, "PERF_TEXT_ASCII"},
      {0x00000C00, "PERF_TYPE_ZERO"},
      {0x000F0C00, "PERF_TYPE_ZERO"},
      {0x00070400, "0x00070400"}, // counter with an undefined subtype
      {0x00030000, "0x00030000"}, // number with an undefined subtype
      {0x00020800, "0x00020800"}, // text with an undefined subtype
      {0xDEADB4EF, "0xDEADB4EF"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(GetCounterTypeName(test.Value), test.Name);
  }
}

} // namespace
} // namespace ostrel::explorer
