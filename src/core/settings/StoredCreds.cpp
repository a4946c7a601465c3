#include "core/settings/StoredCreds.h"

#include "core/settings/LayoutManagerRC4Cipherer.h"
#include "core/settings/LayoutManagerValues.h"
#include "core/settings/PrefsValues.h"
#include "core/settings/SettingsSecrets.h"

#include <memory>

namespace ostrel::settings {

model::TCreds ReadStoredCreds(ILayoutManagerStorage& storage, os::ISecretStore* secretStore) {
  TLayoutManagerValues values;
  values.SetCipherer(std::make_shared<TLayoutManagerRC4Cipherer>());
  RegisterPrefsValues(values, TSettingsSecrets::ReadKeyText(storage, values.GetSection()));
  values.Restore(storage);
  storage.Close();
  TSettingsSecrets secrets(secretStore);
  secrets.AfterRestore(values, {kCredsValueName});
  model::TPrefs prefs;
  TPrefsPanelSizes sizes;
  ValuesToPrefs(values, true, prefs, sizes);
  return prefs.Creds;
}

} // namespace ostrel::settings
