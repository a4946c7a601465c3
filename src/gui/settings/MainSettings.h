#pragma once

#include "core/model/Prefs.h"
#include "core/os/SecretStore.h"
#include "core/settings/LayoutManagerStorage.h"
#include "core/settings/LayoutManagerValues.h"
#include "core/settings/PrefsValues.h"
#include "core/settings/SettingsSecrets.h"

#include <string>

namespace ostrel::gui {

// The main window's stored settings: the scan settings as the stored values of section
// "Settings", the protected ones through the secret store, and the window's layout read-only
// switch ("LayoutReadOnly" of the window's section, on by default). While the switch is on, the
// settings are read but never saved, so a first start without a settings file writes nothing
// until "Persistent settings and layout" is ticked.
class TMainSettings {
public:
  static constexpr const char* kWindowSection = "Twnd_ost_Main";
  static constexpr const char* kReadOnlyName = "LayoutReadOnly";
  // The column layout of the device grid (object "Tree" on the main window).
  static constexpr const char* kGridLayoutSection = "Twnd_ost_Main\\Tree\\Layout";

  // Both must outlive this object; secretStore may be null (no desktop store).
  TMainSettings(settings::ILayoutManagerStorage& storage, os::ISecretStore* secretStore);

  // The after-restore handler: reads the switch and the stored values into prefs (Persistent
  // included). Raises ESettingsFile when the file exists but cannot be read.
  void Restore(model::TPrefs& prefs);
  // The before-save handler and the save: writes prefs into the stored values and the file,
  // unless the layout is read-only. Raises ESettingsFile when the file cannot be written.
  void Save(const model::TPrefs& prefs);
  // After the preferences dialog closed with OK: read-only := not Persistent, then save at once.
  // Switching to read-only writes the switch alone, so that the choice survives a restart.
  void Apply(const model::TPrefs& prefs);

  [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
  [[nodiscard]] settings::ILayoutManagerStorage& Storage() { return FStorage; }
  [[nodiscard]] const settings::TPrefsPanelSizes& PanelSizes() const { return FSizes; }
  // The preferences dialog's line about the protected values; empty when they are in the
  // secret store.
  [[nodiscard]] std::string SecretsNotice() const;

private:
  void RegisterValues();

  settings::ILayoutManagerStorage& FStorage;
  settings::TSettingsSecrets FSecrets;
  settings::TLayoutManagerValues FValues;
  settings::TPrefsPanelSizes FSizes;
  bool FRegistered = false;
  bool FRestored = false;
  bool FReadOnly = true;
};

} // namespace ostrel::gui
