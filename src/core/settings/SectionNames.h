#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::settings {

// What the section name of a registered object depends on, without the toolkit: its class name,
// its object name, whether it is a top-level window (form) and whether it is a component (has a
// name and may have an owner).
struct TSectionComponent {
  std::string ClassName;
  std::string Name;
  bool IsForm = false;
  bool IsComponent = true;
};

// The settings section of a registered object. A form, an object that is not a component, or one
// without owner: its class name. Otherwise its name, prefixed with each owner's class name and
// "\" walking up `owners` (nearest first), stopping after the first form: a control on the main
// window gives "Twnd_ost_Main\vstDevices".
[[nodiscard]] std::string GetSectionName(const TSectionComponent& component,
                                         const std::vector<TSectionComponent>& owners);

// Sub-sections: a list-of-texts property, a tree's column layout, and that layout's default.
[[nodiscard]] std::string GetPropertySectionName(std::string_view section,
                                                 std::string_view property);
[[nodiscard]] std::string GetLayoutSectionName(std::string_view section);
[[nodiscard]] std::string GetDefaultLayoutSectionName(std::string_view layoutSection);

// "(3840x1080x96)": size of the whole virtual desktop and the DPI of the window's monitor; the
// suffix of a form's "Pos" and "Size" keys.
[[nodiscard]] std::string GetMonitorSuffix(int desktopWidth, int desktopHeight, int dpi);

// "ColWidth000": a key with a three-digit zero-padded index (column keys, recent items).
[[nodiscard]] std::string GetIndexedKey(std::string_view prefix, int index);

// "100,200": the stored form of a position or size.
[[nodiscard]] std::string FormatPair(int first, int second);
// Splits at the first ","; each part that does not read as an integer keeps its current value;
// text without a comma keeps both.
[[nodiscard]] std::pair<int, int> ParsePair(std::string_view text, int currentFirst,
                                            int currentSecond);

// The ranges of the geometry numbers of the settings file, in pixels. A stored number outside its
// range is brought to the nearest end before use, so that a damaged file can neither make a window
// as large as memory (its backing store) nor overflow coordinate arithmetic.
inline constexpr int kMaxCoordinate = 32767;   // positions: -32767 to 32767 (16-bit window systems)
inline constexpr int kMaxWindowExtent = 16384; // widths and heights of windows and controls
inline constexpr int kMaxColumnWidth = 10000;  // widths of tree columns
[[nodiscard]] int ClampCoordinate(std::int64_t value);
[[nodiscard]] int ClampExtent(std::int64_t value, int minimum = 0);
[[nodiscard]] int ClampColumnWidth(std::int64_t value);

} // namespace ostrel::settings
