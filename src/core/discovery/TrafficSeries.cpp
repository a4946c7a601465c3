#include "core/discovery/TrafficSeries.h"

#include "core/model/TextHelpers.h"

#include <fmt/format.h>

namespace ostrel::discovery {

namespace {

double Rate(std::uint64_t now, std::uint64_t before, std::int64_t elapsedMs) {
  if (now < before || elapsedMs <= 0)
    return 0;
  return static_cast<double>(now - before) / (static_cast<double>(elapsedMs) / 1000.0) / 1000.0;
}

} // namespace

void TTrafficSeries::Reset() {
  FIDL = 0;
  FIUL = 0;
  FTag = -1;
  FDownload.fill(0);
  FUpload.fill(0);
}

TTrafficSeries::TTick TTrafficSeries::Tick(std::uint64_t in, std::uint64_t out,
                                           std::int64_t elapsedMs) {
  TTick tick;
  tick.Down = Rate(in, FIDL, elapsedMs);
  tick.Up = Rate(out, FIUL, elapsedMs);
  if (FTag >= 0) {
    tick.Drawn = true;
    FDownload.back() = tick.Down;
    FUpload.back() = tick.Up;
  }
  FIDL = in;
  FIUL = out;
  FTag = 0;
  for (std::size_t t = 1; t < kPoints; ++t) {
    FDownload[t - 1] = FDownload[t];
    FUpload[t - 1] = FUpload[t];
  }
  return tick;
}

std::string DownloadTotalText(std::uint64_t bytes) {
  return fmt::format("Download: {}", model::FormatByteSize(static_cast<double>(bytes)));
}

std::string UploadTotalText(std::uint64_t bytes) {
  return fmt::format("Upload: {}", model::FormatByteSize(static_cast<double>(bytes)));
}

std::string DownloadRateText(double kilobytesPerSecond) {
  return fmt::format("Download - {:.2f} kB", kilobytesPerSecond);
}

std::string UploadRateText(double kilobytesPerSecond) {
  return fmt::format("Upload - {:.2f} kB", kilobytesPerSecond);
}

} // namespace ostrel::discovery
