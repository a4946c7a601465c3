#pragma once

#include "core/model/Prefs.h"
#include "core/settings/LayoutManagerValues.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::settings {

// Sizes of the main window's collapsible panels, stored beside the scan settings.
struct TPrefsPanelSizes {
  std::int64_t ChartHeight = 250;    // "CH": expanded height of the chart panel
  std::int64_t InspectorWidth = 300; // "DIW": expanded width of the inspector panel
  friend bool operator==(const TPrefsPanelSizes&, const TPrefsPanelSizes&) = default;
};

// The range of every number of the settings, as the preferences dialog offers it.
// A stored number outside its range is brought to the nearest end of it before anything uses it,
// so that a hand-edited or damaged file cannot make a wait negative or endless.
struct TNumberRange {
  std::int64_t Low;
  std::int64_t High;
};
inline constexpr TNumberRange kThreadNumberRange{1, 255};
inline constexpr TNumberRange kPingTimeoutRange{100, 10000}; // ms
inline constexpr TNumberRange kPingRetriesRange{1, 10};
inline constexpr TNumberRange kScanTimeoutRange{0, 3600000}; // ms; kept only
inline constexpr TNumberRange kPanelSizeRange{20, 4000};     // pixels: "CH" and "DIW"

// Names of the values stored enciphered (and kept in the secret store where one runs).
inline constexpr const char* kCredsValueName = "Creds";
inline constexpr const char* kVTAPIKeyValueName = "VTAK";
[[nodiscard]] std::vector<std::string> ProtectedPrefsValueNames();

// Registers the main window's stored values with their defaults, in section "Settings" order;
// the credentials and the VirusTotal key with `keyText`, so that they are stored enciphered.
void RegisterPrefsValues(TLayoutManagerValues& values, const std::string& keyText);

// The before-save handler: writes the settings and panel sizes into the stored values.
void PrefsToValues(const model::TPrefs& prefs, const TPrefsPanelSizes& sizes,
                   TLayoutManagerValues& values);

// The after-restore handler: reads the stored values into the settings and panel sizes.
// Persistent becomes the negation of the main window's layout read-only switch. A number is
// clamped to its range above (a negative time-out reads as 100 ms, 300 retries as 10, a thread
// count of 0 as 1); a value that is no number reads as the default. `netBIOSUnavailable` forces
// NetBIOS off; on Linux the node-status probe works, so the stored choice stays.
void ValuesToPrefs(const TLayoutManagerValues& values, bool layoutReadOnly, model::TPrefs& prefs,
                   TPrefsPanelSizes& sizes, bool netBIOSUnavailable = false);

} // namespace ostrel::settings
