#include "gui/settings/MainSettings.h"

#include <utility>

namespace ostrel::gui {

TMainSettings::TMainSettings(std::shared_ptr<settings::ILayoutManagerStorage> storage,
                             os::ISecretStore* secretStore)
    : FStorage(std::move(storage)), FSecrets(secretStore) {}

void TMainSettings::RegisterValues(settings::TLayoutManagerValues& values) {
  FKeyText = settings::TSettingsSecrets::ReadKeyText(*FStorage, values.GetSection());
  settings::RegisterPrefsValues(values, FKeyText);
}

void TMainSettings::AfterRestore(settings::TLayoutManagerValues& values, bool layoutReadOnly,
                                 model::TPrefs& prefs, settings::TPrefsPanelSizes& sizes) {
  FSecrets.AfterRestore(values, settings::ProtectedPrefsValueNames());
  FRestored = true;
  settings::ValuesToPrefs(values, layoutReadOnly, prefs, sizes);
}

void TMainSettings::BeforeSave(const model::TPrefs& prefs, const settings::TPrefsPanelSizes& sizes,
                               settings::TLayoutManagerValues& values) {
  if (!FRestored) {
    // Protected values not read yet: the store's copies must not be taken for empty.
    FSecrets.AfterRestore(values, settings::ProtectedPrefsValueNames());
    FRestored = true;
  }
  settings::PrefsToValues(prefs, sizes, values);
  FSecrets.BeforeSave(values, settings::ProtectedPrefsValueNames());
  if (FKeyTextChanged) {
    FStorage->WriteString(values.GetSection(), settings::TSettingsSecrets::kKeyTextName, FKeyText);
    FStorage->Close();
    FKeyTextChanged = false;
  }
}

void TMainSettings::SetKeyText(settings::TLayoutManagerValues& values, const std::string& keyText) {
  const std::string text =
      keyText.empty() ? std::string(settings::TSettingsSecrets::kBuiltInKeyText) : keyText;
  if (text == FKeyText) {
    return;
  }
  FKeyText = text;
  FKeyTextChanged = true;
  for (const std::string& name : settings::ProtectedPrefsValueNames()) {
    if (const settings::TLayoutManagerValue* item = values.GetValue(name)) {
      settings::TLayoutManagerValue changed = *item;
      changed.Key = FKeyText;
      values.SetValue(name, changed);
    }
  }
}

bool TMainSettings::SecretsInSettingsFile() const {
  return FSecrets.GetLocation() == settings::TSettingsSecrets::TLocation::SettingsFile;
}

std::string TMainSettings::SecretsNotice() const {
  return SecretsInSettingsFile() ? settings::TSettingsSecrets::kSettingsFileNotice : std::string();
}

} // namespace ostrel::gui
