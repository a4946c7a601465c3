#include "gui/settings/MainSettings.h"

#include "core/model/Cred.h"
#include "core/settings/LayoutManagerCipherer.h"
#include "core/settings/LayoutManagerRC4Cipherer.h"

#include <algorithm>
#include <set>
#include <utility>

namespace ostrel::gui {
namespace {

std::set<std::string> SplitNames(const std::string& text) {
  std::set<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    if (end > start) {
      names.insert(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return names;
}

std::string JoinNames(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += (text.empty() ? "" : ",") + name;
  }
  return text;
}

// Whether a deciphered value can be what the program wrote: the credential list has its record
// shape, the API key is printable ASCII. RC4 applied to XOR-enciphered bytes gives neither.
bool Plausible(const std::string& name, const std::string& text) {
  const bool anyControl = std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != model::kCredFieldSeparator && c != model::kCredRecordSeparator) ||
           byte == 0x7F;
  });
  if (text.empty()) {
    return true;
  }
  if (anyControl) {
    return false;
  }
  if (name == settings::kCredsValueName) {
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find(model::kCredRecordSeparator, start), text.size());
      const std::string_view record(text.data() + start, end - start);
      if (std::count(record.begin(), record.end(), model::kCredFieldSeparator) != 3 ||
          !(record.starts_with("0\x1C") || record.starts_with("1\x1C"))) {
        return false;
      }
      start = end + 1;
    }
    return true;
  }
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

} // namespace

TMainSettings::TMainSettings(std::shared_ptr<settings::ILayoutManagerStorage> storage,
                             os::ISecretStore* secretStore)
    : FStorage(std::move(storage)), FSecrets(secretStore) {}

void TMainSettings::RegisterValues(settings::TLayoutManagerValues& values) {
  // The program's protected values are RC4-enciphered, as the Windows version writes them.
  values.SetCipherer(std::make_shared<settings::TLayoutManagerRC4Cipherer>());
  FKeyText = settings::TSettingsSecrets::ReadKeyText(*FStorage, values.GetSection());
  settings::RegisterPrefsValues(values, FKeyText);
}

void TMainSettings::ReadOlderCipher(settings::TLayoutManagerValues& values) {
  for (const std::string& name : settings::ProtectedPrefsValueNames()) {
    const std::string stored = FStorage->ReadString(values.GetSection(), name, {});
    if (stored.empty() || Plausible(name, settings::VariantToText(values.GetValueByName(name)))) {
      continue;
    }
    const std::string older = settings::TLayoutManagerCipherer().DecryptText(stored, FKeyText);
    if (Plausible(name, older)) {
      values.SetValueByName(name, older);
    }
  }
  FStorage->Close();
}

void TMainSettings::AfterRestore(settings::TLayoutManagerValues& values, bool layoutReadOnly,
                                 model::TPrefs& prefs, settings::TPrefsPanelSizes& sizes) {
  ReadOlderCipher(values);
  FPendingText = FStorage->ReadString(values.GetSection(), kPendingMergeName, {});
  FStorage->Close();
  FSecrets.SetPendingMerge(SplitNames(FPendingText));
  FSecrets.AfterRestore(values, settings::ProtectedPrefsValueNames());
  FRestored = true;
  settings::ValuesToPrefs(values, layoutReadOnly, prefs, sizes);
}

void TMainSettings::BeforeSave(const model::TPrefs& prefs, const settings::TPrefsPanelSizes& sizes,
                               settings::TLayoutManagerValues& values) {
  if (!FRestored) {
    // Protected values not read yet: the store's copies must not be taken for empty.
    FPendingText = FStorage->ReadString(values.GetSection(), kPendingMergeName, {});
    FStorage->Close();
    FSecrets.SetPendingMerge(SplitNames(FPendingText));
    FSecrets.AfterRestore(values, settings::ProtectedPrefsValueNames());
    FRestored = true;
  }
  settings::PrefsToValues(prefs, sizes, values);
  FSecrets.BeforeSave(values, settings::ProtectedPrefsValueNames());
  const std::string pending = JoinNames(FSecrets.PendingMerge());
  if (pending != FPendingText) {
    if (pending.empty()) {
      FStorage->DeleteValue(values.GetSection(), kPendingMergeName);
    } else {
      FStorage->WriteString(values.GetSection(), kPendingMergeName, pending);
    }
    FStorage->Close();
    FPendingText = pending;
  }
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
