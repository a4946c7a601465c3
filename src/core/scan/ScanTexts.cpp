#include "core/scan/ScanTexts.h"

#include "core/model/TextHelpers.h"

#include <fmt/format.h>

namespace ostrel::scan {

std::string ScanDurationText(std::int64_t milliseconds) {
  return model::FormatUptimeMs(true, true, milliseconds);
}

std::string IPRangeScanFinishedText(std::int64_t milliseconds) {
  return fmt::format("IP range scan finished ({})", ScanDurationText(milliseconds));
}

std::string RescanFinishedText(std::int64_t milliseconds) {
  return fmt::format("List rescan finished ({})", ScanDurationText(milliseconds));
}

std::string ThreadStatusCaption() {
  return "Thread Status";
}

std::string ThreadStatusCaption(std::size_t count) {
  return fmt::format("Thread Status ({})", count);
}

std::string ThreadStatusCaption(std::size_t running, std::size_t count) {
  return fmt::format("Thread Status ({} / {})", running, count);
}

} // namespace ostrel::scan
