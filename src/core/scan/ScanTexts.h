#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::scan {

inline constexpr std::string_view kIPRangeScanStatus = "Performing IP range scan...";
inline constexpr std::string_view kRescanStatus = "Rescanning list...";
inline constexpr std::string_view kCancellingSuffix = "Cancelling...";
inline constexpr std::string_view kCancelledRowText = "Cancelled";
inline constexpr std::string_view kShortestCaption = "Shortest";
inline constexpr std::string_view kLongestCaption = "Longest";

// Duration text of the scan views: FormatUptimeMs without milliseconds, short form.
[[nodiscard]] std::string ScanDurationText(std::int64_t milliseconds);

// "IP range scan finished (%s)" and "List rescan finished (%s)".
[[nodiscard]] std::string IPRangeScanFinishedText(std::int64_t milliseconds);
[[nodiscard]] std::string RescanFinishedText(std::int64_t milliseconds);

// "Thread Status", "Thread Status (%d)", "Thread Status (%d / %d)".
[[nodiscard]] std::string ThreadStatusCaption();
[[nodiscard]] std::string ThreadStatusCaption(std::size_t count);
[[nodiscard]] std::string ThreadStatusCaption(std::size_t running, std::size_t count);

} // namespace ostrel::scan
