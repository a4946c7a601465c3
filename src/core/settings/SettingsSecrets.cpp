#include "core/settings/SettingsSecrets.h"

#include "core/model/Cred.h"
#include "core/settings/PrefsValues.h"

#include <fmt/format.h>

#include <algorithm>

#include <utility>

namespace ostrel::settings {
namespace {

constexpr const char* kNoStore = "No secret store is running";
constexpr const char* kMovedOnSave =
    "The protected values are still in the settings file; the next save moves them into the "
    "secret store";
constexpr const char* kKeptForMerge =
    "The secret store did not answer, so its copy of the protected values was left as it was; "
    "the changed values are kept in the settings file and joined with the store's copy when it "
    "answers";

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

bool Answered(const os::TSecretResult& result) {
  return result.Status == os::TSecretStatus::Ok || result.Status == os::TSecretStatus::NotFound;
}

} // namespace

TSettingsSecrets::TSettingsSecrets(os::ISecretStore* store, std::chrono::milliseconds timeout,
                                   TMerge merge)
    : FStore(store), FTimeout(timeout), FMerge(std::move(merge)) {
  if (FStore == nullptr) {
    FMessage = kNoStore;
  }
}

std::string TSettingsSecrets::ReadKeyText(ILayoutManagerStorage& storage,
                                          const std::string& section) {
  std::string key = storage.ReadString(section, kKeyTextName, kBuiltInKeyText);
  storage.Close();
  // An empty key text would register the values without a key, which stores them in the clear.
  return key.empty() ? std::string(kBuiltInKeyText) : key;
}

void TSettingsSecrets::Fallback(const os::TSecretResult& result) {
  FLocation = TLocation::SettingsFile;
  if (FMessage.empty()) {
    FMessage = StatusText(result);
  }
}

std::string TSettingsSecrets::Merge(const std::string& name, const std::string& stored,
                                    const std::string& session) const {
  if (stored.empty()) {
    return session;
  }
  if (session.empty() || session == stored) {
    return stored;
  }
  return FMerge ? FMerge(name, stored, session) : MergeValues(name, stored, session);
}

std::string TSettingsSecrets::MergeValues(const std::string& name, const std::string& stored,
                                          const std::string& session) {
  if (name != kCredsValueName) {
    return session;
  }
  model::TCreds merged = model::StrToCreds(stored);
  for (const model::TCred& cred : model::StrToCreds(session)) {
    const bool known = std::any_of(merged.begin(), merged.end(), [&](const model::TCred& item) {
      return item.Username == cred.Username && item.Password == cred.Password &&
             item.Comment == cred.Comment;
    });
    if (!known) {
      merged.push_back(cred);
    }
  }
  return model::CredsToStr(merged);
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
      FRestored[name] = {fileText, false, false, {}};
      continue;
    }
    const os::TSecretResult result = FStore->ReadSecret(name, FTimeout);
    if (!Answered(result)) {
      // The store's copy is unknown: the session shows the file's copy (maybe nothing) and the
      // save must not put it in the store's place.
      Fallback(result);
      FRestored[name] = {fileText, false, false, {}};
      continue;
    }
    const std::string stored = result.Status == os::TSecretStatus::Ok ? result.Value : "";
    if (fileText.empty()) {
      if (!stored.empty()) {
        values.SetValueByName(name, stored);
      }
      FRestored[name] = {stored, true, true, stored};
      FPendingMerge.erase(name);
      continue;
    }
    // The file's copy is newer; one that was changed without the store's copy is joined with it.
    std::string text = fileText;
    if (FPendingMerge.count(name) != 0) {
      text = Merge(name, stored, fileText);
      FPendingMerge.erase(name);
      values.SetValueByName(name, text);
    }
    FRestored[name] = {text, true, true, stored};
    Fallback(os::TSecretResult{os::TSecretStatus::Ok, {}, kMovedOnSave});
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
    TRestored& restored = FRestored[name];
    if (!restored.StoreKnown) {
      // Ask again: the store may have started (or been unlocked) since.
      const os::TSecretResult result = FStore->ReadSecret(name, FTimeout);
      if (!Answered(result)) {
        // Never written over: what this session has stays in the settings file, marked to be
        // joined with the store's copy later.
        if (text != restored.Text || FPendingMerge.count(name) != 0) {
          if (!text.empty()) {
            FPendingMerge.insert(name);
          }
          Fallback(os::TSecretResult{os::TSecretStatus::Failed, {}, kKeptForMerge});
        } else {
          Fallback(result);
        }
        continue;
      }
      restored.StoreKnown = true;
      restored.StoreText = result.Status == os::TSecretStatus::Ok ? result.Value : "";
    }
    // A session that never saw the store's copy only adds to it: an empty value deletes
    // nothing, another is joined with the store's copy.
    std::string wanted = text;
    if (!restored.SeenStore) {
      wanted = text.empty() ? restored.StoreText : Merge(name, restored.StoreText, text);
    }
    os::TSecretResult result{os::TSecretStatus::Ok, {}, {}};
    if (wanted != restored.StoreText) {
      result = wanted.empty() ? FStore->DeleteSecret(name, FTimeout)
                              : FStore->WriteSecret(name, wanted, FTimeout);
    }
    if (result.Status == os::TSecretStatus::Ok) {
      values.SetValueByName(name, std::string());
      restored = {wanted, true, true, wanted};
      FPendingMerge.erase(name);
    } else {
      if (!restored.SeenStore && !text.empty()) {
        FPendingMerge.insert(name);
      }
      Fallback(result);
    }
  }
}

} // namespace ostrel::settings
