#pragma once

#include "core/os/SecretStore.h"
#include "core/settings/LayoutManagerStorage.h"
#include "core/settings/LayoutManagerValues.h"

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ostrel::settings {

// Keeps the protected stored values (the credential list and the VirusTotal key) in the desktop's
// secret store when one runs, instead of enciphered under a key text that ships with the program.
// Where no store answers, the values stay in the settings file, enciphered by the values'
// cipherer under the key text of the setting "SecretsKey" (default, and also when that setting is
// empty: the built-in text): then they are only obfuscated, and GetLocation() says so for the
// preferences dialog to show.
//
// Protocol: after the stored values were restored from the file, call AfterRestore; before they
// are saved, call BeforeSave (after the settings were written into the values). A protected value
// that the settings file holds non-empty is newer than the store's copy (a save that reaches the
// store leaves the file's copy empty) and is moved into the store by the next save.
//
// A store that did not answer at start is never overwritten with what this session shows, which
// lacks the store's copy: the save asks the store again; when it answers now, what the session
// changed is merged with the store's copy (the merge function: for the credential list both
// lists, the store's first); when it still does not answer, the store is left alone and the
// changed value stays in the settings file, marked (PendingMerge, kept by the caller in the file)
// so that the next start merges it with the store's copy instead of putting it in its place.
class TSettingsSecrets {
public:
  enum class TLocation {
    SecretStore,  // every protected value is in the secret store
    SettingsFile, // at least one is only obfuscated in the settings file
  };

  // Combines the store's copy of a value with the one this session changed without having seen
  // the store's. The default (MergeValues) joins credential lists and keeps the session's value
  // of anything else.
  using TMerge = std::function<std::string(const std::string& name, const std::string& stored,
                                           const std::string& session)>;

  static constexpr const char* kKeyTextName = "SecretsKey";
  static constexpr const char* kBuiltInKeyText = "Ostrel.Settings.Protected.Values";
  static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};
  // What the preferences dialog shows while the location is SettingsFile.
  static constexpr const char* kSettingsFileNotice =
      "No secret store is available: the stored credentials and the VirusTotal API key are only "
      "obfuscated in the settings file.";

  // The default merge: for "Creds" the store's credentials followed by the session's that the
  // store lacks (same user name, password and comment); for other names the session's value.
  [[nodiscard]] static std::string MergeValues(const std::string& name, const std::string& stored,
                                               const std::string& session);

  // `store` may be null (no store at all); it must outlive this object.
  explicit TSettingsSecrets(os::ISecretStore* store,
                            std::chrono::milliseconds timeout = kDefaultTimeout, TMerge merge = {});

  // The key text of the enciphered fallback, read from `section` of the storage; an absent or
  // empty setting gives the built-in text (an empty key text never means "not enciphered").
  [[nodiscard]] static std::string ReadKeyText(ILayoutManagerStorage& storage,
                                               const std::string& section);

  void AfterRestore(TLayoutManagerValues& values, const std::vector<std::string>& names);
  // Leaves the values that reached the store empty in `values`, so that the file keeps no copy.
  void BeforeSave(TLayoutManagerValues& values, const std::vector<std::string>& names);

  [[nodiscard]] TLocation GetLocation() const { return FLocation; }
  // Why the secrets are in the settings file; empty when they are in the store.
  [[nodiscard]] const std::string& GetMessage() const { return FMessage; }

  // The names whose settings-file copy was changed while the store's copy was unknown. Set it
  // from the file before AfterRestore; read it after BeforeSave to keep it in the file.
  [[nodiscard]] const std::set<std::string>& PendingMerge() const { return FPendingMerge; }
  void SetPendingMerge(std::set<std::string> names) { FPendingMerge = std::move(names); }

private:
  struct TRestored {
    std::string Text;       // what the session was given at start
    bool StoreKnown = true; // false: the store could not be asked, so its copy is unknown
    bool SeenStore = true;  // the session's value already holds the store's copy
    std::string StoreText;  // the store's copy, when known
  };

  void Fallback(const os::TSecretResult& result);
  [[nodiscard]] std::string Merge(const std::string& name, const std::string& stored,
                                  const std::string& session) const;

  os::ISecretStore* FStore;
  std::chrono::milliseconds FTimeout;
  TMerge FMerge;
  std::map<std::string, TRestored> FRestored;
  std::set<std::string> FPendingMerge;
  TLocation FLocation = TLocation::SettingsFile;
  std::string FMessage;
};

} // namespace ostrel::settings
