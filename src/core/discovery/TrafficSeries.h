#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ostrel::discovery {

// The data of the traffic chart: download and upload rates in kB/s over the last 240 ticks,
// and the counters of the previous tick. Not thread-safe: the main thread owns it.
class TTrafficSeries {
public:
  static constexpr std::size_t kPoints = 240;
  using TPoints = std::array<double, kPoints>;

  struct TTick {
    bool Drawn = false; // false for the first tick after a reset, which only primes the counters
    double Down = 0;    // kB (1000 bytes) per second
    double Up = 0;
  };

  // Counters to 0, every point to 0; the next tick only primes the counters.
  void Reset();

  // One tick with the interface's octet counters and the milliseconds since the previous one.
  // A counter that went backwards (the interface restarted) gives a rate of 0 for that tick.
  TTick Tick(std::uint64_t in, std::uint64_t out, std::int64_t elapsedMs);

  [[nodiscard]] const TPoints& Download() const { return FDownload; }
  [[nodiscard]] const TPoints& Upload() const { return FUpload; }
  [[nodiscard]] int Tag() const { return FTag; }

private:
  std::uint64_t FIDL = 0; // received octets at the previous tick
  std::uint64_t FIUL = 0; // sent octets at the previous tick
  int FTag = -1;          // -1 right after a reset
  TPoints FDownload{};
  TPoints FUpload{};
};

// "Download: 1.50 MB" and "Upload: ..." for the totals (1024-based units).
[[nodiscard]] std::string DownloadTotalText(std::uint64_t bytes);
[[nodiscard]] std::string UploadTotalText(std::uint64_t bytes);
// "Download - 12.50 kB" and "Upload - ..." for the rates.
[[nodiscard]] std::string DownloadRateText(double kilobytesPerSecond);
[[nodiscard]] std::string UploadRateText(double kilobytesPerSecond);

} // namespace ostrel::discovery
