#include "core/discovery/directory/DirectoryValues.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>

namespace ostrel::discovery {

namespace {

constexpr std::int64_t kFileTimeNever = std::numeric_limits<std::int64_t>::max();
// Days from 1601-01-01 to the day count's epoch 1899-12-30.
constexpr double kDaysFrom1601 = 109205.0;
constexpr double kFileTimeTicksPerDay = 864000000000.0;

template <typename TNumber> std::optional<TNumber> ReadDecimal(std::string_view text) {
  TNumber value{};
  const auto* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end)
    return std::nullopt;
  return value;
}

} // namespace

std::optional<std::int64_t> ReadLargeInteger(std::string_view text) {
  return ReadDecimal<std::int64_t>(text);
}

std::optional<model::TDateTime> FileTimeToDateTime(std::int64_t fileTime) {
  if (fileTime <= 0 || fileTime == kFileTimeNever)
    return std::nullopt;
  const model::TDateTime value{static_cast<double>(fileTime) / kFileTimeTicksPerDay -
                               kDaysFrom1601};
  if (!value.IsValid())
    return std::nullopt;
  return value;
}

std::optional<model::TDateTime> ReadGeneralizedTime(std::string_view text) {
  // YYYYMMDDHHMMSS, then an optional fraction, then "Z" (the directory writes UTC).
  if (text.size() < 15 || text.back() != 'Z')
    return std::nullopt;
  auto part = [&](std::size_t at, std::size_t length) {
    return ReadDecimal<int>(text.substr(at, length));
  };
  const auto year = part(0, 4);
  const auto month = part(4, 2);
  const auto day = part(6, 2);
  const auto hour = part(8, 2);
  const auto minute = part(10, 2);
  const auto second = part(12, 2);
  if (!year || !month || !day || !hour || !minute || !second)
    return std::nullopt;
  const std::string_view rest = text.substr(14, text.size() - 15);
  if (!rest.empty() && ((rest[0] != '.' && rest[0] != ',') ||
                        rest.substr(1).find_first_not_of("0123456789") != std::string_view::npos))
    return std::nullopt;
  try {
    return model::TDateTime::FromParts({*year, *month, *day, *hour, *minute, *second, 0});
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> SidToText(std::span<const std::uint8_t> sid) {
  if (sid.size() < 8 || sid[0] != 1)
    return std::nullopt;
  const std::size_t count = sid[1];
  if (count > 15 || sid.size() != 8 + 4 * count)
    return std::nullopt;
  std::uint64_t authority = 0;
  for (std::size_t i = 2; i < 8; ++i)
    authority = (authority << 8) | sid[i];
  std::string text = fmt::format("S-1-{}", authority);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 8 + 4 * i;
    const std::uint32_t value = std::uint32_t{sid[at]} | (std::uint32_t{sid[at + 1]} << 8) |
                                (std::uint32_t{sid[at + 2]} << 16) |
                                (std::uint32_t{sid[at + 3]} << 24);
    text += fmt::format("-{}", value);
  }
  return text;
}

std::optional<std::string> GuidToText(std::span<const std::uint8_t> guid) {
  if (guid.size() != 16)
    return std::nullopt;
  return fmt::format("{{{:02X}{:02X}{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-{:02X}{:02X}-"
                     "{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}}}",
                     guid[3], guid[2], guid[1], guid[0], guid[5], guid[4], guid[7], guid[6],
                     guid[8], guid[9], guid[10], guid[11], guid[12], guid[13], guid[14], guid[15]);
}

std::int64_t MemorySizeToMB(std::string_view text) {
  const auto value = ReadDecimal<std::int32_t>(text);
  return value ? (*value >> 20) : 0;
}

} // namespace ostrel::discovery
