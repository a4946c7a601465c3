#include "gui/settings/MainSettings.h"

namespace ostrel::gui {

TMainSettings::TMainSettings(settings::ILayoutManagerStorage& storage,
                             os::ISecretStore* secretStore)
    : FStorage(storage), FSecrets(secretStore) {}

void TMainSettings::RegisterValues() {
  if (FRegistered) {
    return;
  }
  const std::string keyText =
      settings::TSettingsSecrets::ReadKeyText(FStorage, FValues.GetSection());
  settings::RegisterPrefsValues(FValues, keyText);
  FRegistered = true;
}

void TMainSettings::Restore(model::TPrefs& prefs) {
  FReadOnly = FStorage.ReadBoolean(kWindowSection, kReadOnlyName, FReadOnly);
  FStorage.Close();
  RegisterValues();
  FValues.Restore(FStorage);
  FSecrets.AfterRestore(FValues, settings::ProtectedPrefsValueNames());
  settings::ValuesToPrefs(FValues, FReadOnly, prefs, FSizes);
  FRestored = true;
}

void TMainSettings::Save(const model::TPrefs& prefs) {
  if (FReadOnly) {
    return;
  }
  RegisterValues();
  if (!FRestored) {
    // Protected values not read yet: the store's copies must not be taken for empty.
    FSecrets.AfterRestore(FValues, settings::ProtectedPrefsValueNames());
    FRestored = true;
  }
  FStorage.WriteBoolean(kWindowSection, kReadOnlyName, false);
  settings::PrefsToValues(prefs, FSizes, FValues);
  FSecrets.BeforeSave(FValues, settings::ProtectedPrefsValueNames());
  FValues.Save(FStorage);
  FStorage.Close();
}

void TMainSettings::Apply(const model::TPrefs& prefs) {
  const bool wasReadOnly = FReadOnly;
  FReadOnly = !prefs.Persistent;
  if (!FReadOnly) {
    Save(prefs);
  } else if (!wasReadOnly) {
    FStorage.WriteBoolean(kWindowSection, kReadOnlyName, true);
    FStorage.Close();
  }
}

std::string TMainSettings::SecretsNotice() const {
  if (FSecrets.GetLocation() == settings::TSettingsSecrets::TLocation::SettingsFile) {
    return settings::TSettingsSecrets::kSettingsFileNotice;
  }
  return {};
}

} // namespace ostrel::gui
