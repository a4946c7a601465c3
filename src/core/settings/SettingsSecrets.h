#pragma once

#include "core/os/SecretStore.h"
#include "core/settings/LayoutManagerStorage.h"
#include "core/settings/LayoutManagerValues.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace ostrel::settings {

// Keeps the protected stored values (the credential list and the VirusTotal key) in the desktop's
// secret store when one runs, instead of enciphered under a key text that ships with the program.
// Where no store answers, the values stay in the settings file, enciphered by the values'
// cipherer under the key text of the setting "SecretsKey" (default: the built-in text): then they
// are only obfuscated, and GetLocation() says so for the preferences dialog to show.
//
// Protocol: after the stored values were restored from the file, call AfterRestore; before they
// are saved, call BeforeSave (after the settings were written into the values). A protected value
// that the settings file holds non-empty is newer than the store's copy (a save that reaches the
// store leaves the file's copy empty) and is moved into the store by the next save.
class TSettingsSecrets {
public:
  enum class TLocation {
    SecretStore,  // every protected value is in the secret store
    SettingsFile, // at least one is only obfuscated in the settings file
  };

  static constexpr const char* kKeyTextName = "SecretsKey";
  static constexpr const char* kBuiltInKeyText = "Ostrel.Settings.Protected.Values";
  static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};
  // What the preferences dialog shows while the location is SettingsFile.
  static constexpr const char* kSettingsFileNotice =
      "No secret store is available: the stored credentials and the VirusTotal API key are only "
      "obfuscated in the settings file.";

  // `store` may be null (no store at all); it must outlive this object.
  explicit TSettingsSecrets(os::ISecretStore* store,
                            std::chrono::milliseconds timeout = kDefaultTimeout);

  // The key text of the enciphered fallback, read from `section` of the storage.
  [[nodiscard]] static std::string ReadKeyText(ILayoutManagerStorage& storage,
                                               const std::string& section);

  void AfterRestore(TLayoutManagerValues& values, const std::vector<std::string>& names);
  // Leaves the values that reached the store empty in `values`, so that the file keeps no copy.
  void BeforeSave(TLayoutManagerValues& values, const std::vector<std::string>& names);

  [[nodiscard]] TLocation GetLocation() const { return FLocation; }
  // Why the secrets are in the settings file; empty when they are in the store.
  [[nodiscard]] const std::string& GetMessage() const { return FMessage; }

private:
  struct TRestored {
    std::string Text;
    bool Known = true; // false: the store could not be asked, so its copy is unknown
  };

  void Fallback(const os::TSecretResult& result);

  os::ISecretStore* FStore;
  std::chrono::milliseconds FTimeout;
  std::map<std::string, TRestored> FRestored;
  TLocation FLocation = TLocation::SettingsFile;
  std::string FMessage;
};

} // namespace ostrel::settings
