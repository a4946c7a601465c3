#pragma once

#include "core/model/Prefs.h"
#include "core/os/SecretStore.h"
#include "core/settings/LayoutManagerStorage.h"
#include "core/settings/LayoutManagerValues.h"
#include "core/settings/PrefsValues.h"
#include "core/settings/SettingsSecrets.h"

#include <memory>
#include <string>

namespace ostrel::gui {

// The main window's settings file and what its layout manager needs besides the registered
// controls: the stored values of section "Settings" (the scan settings and panel sizes), the
// protected ones kept through the secret store, and the key text of the obfuscated fallback
// ("SecretsKey"). The window's manager calls RegisterValues once, AfterRestore after each full
// restore and BeforeSave before each full save.
//
// The protected values are enciphered by the RC4 cipherer
// (TLayoutManagerRC4Cipherer), which RegisterValues installs, so that a settings file of the
// Windows version reads back. A value that an earlier build wrote with the built-in XOR fallback
// (which deciphers to garbage under RC4) is recognised and read with that fallback once; the next
// save writes it with RC4. "SecretsMerge" lists the protected values that were changed while the
// secret store did not answer (see TSettingsSecrets).
class TMainSettings {
public:
  static constexpr const char* kWindowSection = "Twnd_ost_Main";
  static constexpr const char* kReadOnlyName = "LayoutReadOnly";
  // The column layout of the device grid (object "Tree" on the main window).
  static constexpr const char* kGridLayoutSection = "Twnd_ost_Main\\Tree\\Layout";
  static constexpr const char* kPendingMergeName = "SecretsMerge";

  // secretStore may be null (no desktop store); it must outlive this object.
  TMainSettings(std::shared_ptr<settings::ILayoutManagerStorage> storage,
                os::ISecretStore* secretStore);

  [[nodiscard]] const std::shared_ptr<settings::ILayoutManagerStorage>& Storage() const {
    return FStorage;
  }

  // Registers the stored values with their defaults; the protected ones with the key text read
  // from the file. Raises ESettingsFile when the file exists but cannot be read.
  void RegisterValues(settings::TLayoutManagerValues& values);
  // Reads the protected values from the secret store, then every value into prefs and sizes.
  // Persistent becomes the negation of layoutReadOnly.
  void AfterRestore(settings::TLayoutManagerValues& values, bool layoutReadOnly,
                    model::TPrefs& prefs, settings::TPrefsPanelSizes& sizes);
  // Writes prefs and sizes into the values, moves the protected ones to the secret store where
  // one runs, and writes the key text when it was changed.
  void BeforeSave(const model::TPrefs& prefs, const settings::TPrefsPanelSizes& sizes,
                  settings::TLayoutManagerValues& values);

  // The key text with which the protected values are obfuscated where no secret store runs.
  [[nodiscard]] const std::string& KeyText() const { return FKeyText; }
  // Takes a new key text for the next save; an empty text means the built-in one.
  void SetKeyText(settings::TLayoutManagerValues& values, const std::string& keyText);

  // True while the protected values are kept only obfuscated in the settings file.
  [[nodiscard]] bool SecretsInSettingsFile() const;
  // The preferences dialog's line about the protected values; empty when they are in the
  // secret store.
  [[nodiscard]] std::string SecretsNotice() const;

private:
  void ReadOlderCipher(settings::TLayoutManagerValues& values);

  std::shared_ptr<settings::ILayoutManagerStorage> FStorage;
  settings::TSettingsSecrets FSecrets;
  std::string FPendingText; // "SecretsMerge" as the file has it
  std::string FKeyText;
  bool FKeyTextChanged = false;
  bool FRestored = false;
};

} // namespace ostrel::gui
