#include "core/settings/SettingsSecrets.h"

#include <fmt/format.h>

namespace ostrel::settings {
namespace {

constexpr const char* kNoStore = "No secret store is running";
constexpr const char* kMovedOnSave =
    "The protected values are still in the settings file; the next save moves them into the "
    "secret store";

std::string StatusText(const os::TSecretResult& result) {
  switch (result.Status) {
  case os::TSecretStatus::Unavailable:
    return result.Message.empty() ? kNoStore : result.Message;
  case os::TSecretStatus::TimedOut:
    return "The secret store did not answer in time";
  case os::TSecretStatus::Ok:
    return result.Message;
  default:
    return result.Message.empty() ? "The secret store failed" : result.Message;
  }
}

} // namespace

TSettingsSecrets::TSettingsSecrets(os::ISecretStore* store, std::chrono::milliseconds timeout)
    : FStore(store), FTimeout(timeout) {
  if (FStore == nullptr) {
    FMessage = kNoStore;
  }
}

std::string TSettingsSecrets::ReadKeyText(ILayoutManagerStorage& storage,
                                          const std::string& section) {
  std::string key = storage.ReadString(section, kKeyTextName, kBuiltInKeyText);
  storage.Close();
  return key;
}

void TSettingsSecrets::Fallback(const os::TSecretResult& result) {
  FLocation = TLocation::SettingsFile;
  if (FMessage.empty()) {
    FMessage = StatusText(result);
  }
}

void TSettingsSecrets::AfterRestore(TLayoutManagerValues& values,
                                    const std::vector<std::string>& names) {
  FRestored.clear();
  FMessage.clear();
  FLocation = TLocation::SecretStore;
  for (const std::string& name : names) {
    const std::string fileText = VariantToText(values.GetValueByName(name));
    if (FStore == nullptr) {
      Fallback({os::TSecretStatus::Unavailable, {}, {}});
      FRestored[name] = {fileText, true};
      continue;
    }
    const os::TSecretResult result = FStore->ReadSecret(name, FTimeout);
    if (!fileText.empty()) {
      // The file's copy is newer; the store's answer only tells whether the next save can move
      // the value there.
      FRestored[name] = {fileText, true};
      const bool storeRuns =
          result.Status == os::TSecretStatus::Ok || result.Status == os::TSecretStatus::NotFound;
      Fallback(storeRuns ? os::TSecretResult{os::TSecretStatus::Ok, {}, kMovedOnSave} : result);
      continue;
    }
    if (result.Status == os::TSecretStatus::Ok) {
      values.SetValueByName(name, result.Value);
      FRestored[name] = {result.Value, true};
    } else if (result.Status == os::TSecretStatus::NotFound) {
      FRestored[name] = {{}, true};
    } else {
      Fallback(result);
      FRestored[name] = {{}, false};
    }
  }
}

void TSettingsSecrets::BeforeSave(TLayoutManagerValues& values,
                                  const std::vector<std::string>& names) {
  FMessage.clear();
  FLocation = TLocation::SecretStore;
  for (const std::string& name : names) {
    const std::string text = VariantToText(values.GetValueByName(name));
    if (FStore == nullptr) {
      Fallback({os::TSecretStatus::Unavailable, {}, {}});
      continue;
    }
    const auto restored = FRestored.find(name);
    if (restored != FRestored.end() && !restored->second.Known && restored->second.Text == text) {
      // The store could not be read at start and nothing changed since: writing now would
      // replace (or delete) a secret we never saw.
      continue;
    }
    const os::TSecretResult result = text.empty() ? FStore->DeleteSecret(name, FTimeout)
                                                  : FStore->WriteSecret(name, text, FTimeout);
    if (result.Status == os::TSecretStatus::Ok) {
      values.SetValueByName(name, std::string());
      FRestored[name] = {text, true};
    } else {
      Fallback(result);
    }
  }
}

} // namespace ostrel::settings
