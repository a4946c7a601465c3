#pragma once

#include <cstdint>
#include <string>

namespace ostrel::explorer {

// The counter type values of Windows performance data, built from their documented fields.
namespace perf {
// size of the value
inline constexpr std::uint32_t kSizeDword = 0x00000000;
inline constexpr std::uint32_t kSizeLarge = 0x00000100;
inline constexpr std::uint32_t kSizeZero = 0x00000200;
inline constexpr std::uint32_t kSizeVariableLen = 0x00000300;
// type field (mask 0xC00)
inline constexpr std::uint32_t kTypeNumber = 0x00000000;
inline constexpr std::uint32_t kTypeCounter = 0x00000400;
inline constexpr std::uint32_t kTypeText = 0x00000800;
inline constexpr std::uint32_t kTypeZero = 0x00000C00;
inline constexpr std::uint32_t kTypeMask = 0x00000C00;
// subtype field (mask 0xF0000)
inline constexpr std::uint32_t kNumberHex = 0x00000000;
inline constexpr std::uint32_t kNumberDecimal = 0x00010000;
inline constexpr std::uint32_t kNumberDec1000 = 0x00020000;
inline constexpr std::uint32_t kCounterValue = 0x00000000;
inline constexpr std::uint32_t kCounterRate = 0x00010000;
inline constexpr std::uint32_t kCounterFraction = 0x00020000;
inline constexpr std::uint32_t kCounterBase = 0x00030000;
inline constexpr std::uint32_t kCounterElapsed = 0x00040000;
inline constexpr std::uint32_t kCounterQueuelen = 0x00050000;
inline constexpr std::uint32_t kCounterHistogram = 0x00060000;
inline constexpr std::uint32_t kTextUnicode = 0x00000000;
inline constexpr std::uint32_t kTextAscii = 0x00010000;
inline constexpr std::uint32_t kSubtypeMask = 0x000F0000;
// time base
inline constexpr std::uint32_t kTimerTick = 0x00000000;
inline constexpr std::uint32_t kTimer100Ns = 0x00100000;
inline constexpr std::uint32_t kObjectTimer = 0x00200000;
// calculation modifiers
inline constexpr std::uint32_t kDeltaCounter = 0x00400000;
inline constexpr std::uint32_t kDeltaBase = 0x00800000;
inline constexpr std::uint32_t kInverseCounter = 0x01000000;
inline constexpr std::uint32_t kMultiCounter = 0x02000000;
// display suffix
inline constexpr std::uint32_t kDisplayNoSuffix = 0x00000000;
inline constexpr std::uint32_t kDisplayPerSec = 0x10000000;
inline constexpr std::uint32_t kDisplayPercent = 0x20000000;
inline constexpr std::uint32_t kDisplaySeconds = 0x30000000;
inline constexpr std::uint32_t kDisplayNoShow = 0x40000000;

inline constexpr std::uint32_t kCounterCounter =
    kSizeDword | kTypeCounter | kCounterRate | kTimerTick | kDeltaCounter | kDisplayPerSec;
inline constexpr std::uint32_t kCounterTimer =
    kSizeLarge | kTypeCounter | kCounterRate | kTimerTick | kDeltaCounter | kDisplayPercent;
inline constexpr std::uint32_t kCounterQueuelenType =
    kSizeDword | kTypeCounter | kCounterQueuelen | kTimerTick | kDeltaCounter | kDisplayNoSuffix;
inline constexpr std::uint32_t kCounterLargeQueuelenType =
    kSizeLarge | kTypeCounter | kCounterQueuelen | kTimerTick | kDeltaCounter | kDisplayNoSuffix;
inline constexpr std::uint32_t kCounterBulkCount =
    kSizeLarge | kTypeCounter | kCounterRate | kTimerTick | kDeltaCounter | kDisplayPerSec;
inline constexpr std::uint32_t kCounterText =
    kSizeVariableLen | kTypeText | kTextUnicode | kDisplayNoSuffix;
inline constexpr std::uint32_t kCounterRawcount =
    kSizeDword | kTypeNumber | kNumberDecimal | kDisplayNoSuffix;
inline constexpr std::uint32_t kCounterLargeRawcount =
    kSizeLarge | kTypeNumber | kNumberDecimal | kDisplayNoSuffix;
inline constexpr std::uint32_t kCounterRawcountHex =
    kSizeDword | kTypeNumber | kNumberHex | kDisplayNoSuffix;
inline constexpr std::uint32_t kCounterLargeRawcountHex =
    kSizeLarge | kTypeNumber | kNumberHex | kDisplayNoSuffix;
inline constexpr std::uint32_t kSampleFraction =
    kSizeDword | kTypeCounter | kCounterFraction | kDeltaCounter | kDeltaBase | kDisplayPercent;
inline constexpr std::uint32_t kSampleCounter =
    kSizeDword | kTypeCounter | kCounterRate | kTimerTick | kDeltaCounter | kDisplayNoSuffix;
inline constexpr std::uint32_t kCounterNodata = kSizeZero | kDisplayNoShow;
inline constexpr std::uint32_t kCounterTimerInv = kSizeLarge | kTypeCounter | kCounterRate |
                                                  kTimerTick | kDeltaCounter | kInverseCounter |
                                                  kDisplayPercent;
inline constexpr std::uint32_t kSampleBase =
    kSizeDword | kTypeCounter | kCounterBase | kDisplayNoShow | 0x00000001;
inline constexpr std::uint32_t kAverageTimer =
    kSizeDword | kTypeCounter | kCounterFraction | kDisplaySeconds;
inline constexpr std::uint32_t kAverageBase =
    kSizeDword | kTypeCounter | kCounterBase | kDisplayNoShow | 0x00000002;
inline constexpr std::uint32_t kAverageBulk =
    kSizeLarge | kTypeCounter | kCounterFraction | kDisplayNoShow;
inline constexpr std::uint32_t k100NsecTimer =
    kSizeLarge | kTypeCounter | kCounterRate | kTimer100Ns | kDeltaCounter | kDisplayPercent;
inline constexpr std::uint32_t k100NsecTimerInv = k100NsecTimer | kInverseCounter;
inline constexpr std::uint32_t kCounterMultiTimer = kSizeLarge | kTypeCounter | kCounterRate |
                                                    kDeltaCounter | kTimerTick | kMultiCounter |
                                                    kDisplayPercent;
inline constexpr std::uint32_t kCounterMultiTimerInv = kCounterMultiTimer | kInverseCounter;
inline constexpr std::uint32_t kCounterMultiBase =
    kSizeLarge | kTypeCounter | kCounterBase | kMultiCounter | kDisplayNoShow;
inline constexpr std::uint32_t k100NsecMultiTimer = kSizeLarge | kTypeCounter | kDeltaCounter |
                                                    kCounterRate | kTimer100Ns | kMultiCounter |
                                                    kDisplayPercent;
inline constexpr std::uint32_t k100NsecMultiTimerInv = k100NsecMultiTimer | kInverseCounter;
inline constexpr std::uint32_t kRawFraction =
    kSizeDword | kTypeCounter | kCounterFraction | kDisplayPercent;
inline constexpr std::uint32_t kRawBase =
    kSizeDword | kTypeCounter | kCounterBase | kDisplayNoShow | 0x00000003;
inline constexpr std::uint32_t kElapsedTime =
    kSizeLarge | kTypeCounter | kCounterElapsed | kObjectTimer | kDisplaySeconds;
inline constexpr std::uint32_t kCounterHistogramType = 0x80000000;
inline constexpr std::uint32_t kCounterDelta =
    kSizeDword | kTypeCounter | kCounterValue | kDeltaCounter | kDisplayNoSuffix;
inline constexpr std::uint32_t kCounterLargeDelta =
    kSizeLarge | kTypeCounter | kCounterValue | kDeltaCounter | kDisplayNoSuffix;
} // namespace perf

// The name of a counter type: the constant's name ("PERF_COUNTER_TIMER") when the value is one,
// else the name of its type and subtype fields ("PERF_COUNTER_RATE"), else "0x" and the value in
// eight upper-case hexadecimal digits.
[[nodiscard]] std::string GetCounterTypeName(std::uint32_t type);

} // namespace ostrel::explorer
