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
// Persistent becomes the negation of the main window's layout read-only switch. A number that
// does not fit its field (a negative time-out, 300 retries) reads as the default, and so does a
// thread count of 0, with which no scan could run. `netBIOSUnavailable` forces NetBIOS off; on
// Linux the node-status probe works, so the stored choice stays.
void ValuesToPrefs(const TLayoutManagerValues& values, bool layoutReadOnly, model::TPrefs& prefs,
                   TPrefsPanelSizes& sizes, bool netBIOSUnavailable = false);

} // namespace ostrel::settings
