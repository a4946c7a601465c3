#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::inventory {

// The inventory keeps times as seconds since 1970-01-01 UTC.

// The instant a "--since WHEN" names, given the time now: a span back from now ("30m", "12h",
// "7d", "2w", "90s") or a local date and time ("2026-12-01", "2026-12-01 08:30",
// "2026-12-01T08:30:15"). None for any other text.
[[nodiscard]] std::optional<std::int64_t> ParseSince(std::string_view text, std::int64_t now);

// A duration such as "90s", "15m", "2h", "1d" in seconds; none for any other text or for 0.
[[nodiscard]] std::optional<std::int64_t> ParseDuration(std::string_view text);

// Local date and time "2026-12-01 08:30:15"; "" for 0.
[[nodiscard]] std::string FormatInventoryTime(std::int64_t seconds);

[[nodiscard]] std::int64_t InventoryTimeNow();

} // namespace ostrel::inventory
