#include "core/settings/StoredCreds.h"

#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerRC4Cipherer.h"
#include "core/settings/MemorySecretStore.h"
#include "core/settings/PrefsValues.h"
#include "core/settings/SettingsSecrets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace ostrel::settings {
namespace {

namespace fs = std::filesystem;

class StoredCredsTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-creds-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FFile = FFolder / "Ostrel.ini";
  }
  void TearDown() override { fs::remove_all(FFolder); }

  // Saves the settings as the main window does, enciphered under the key text.
  void Save(const model::TCreds& creds, const std::string& keyText) const {
    TLayoutManagerINIStorage storage(FFile);
    if (keyText != TSettingsSecrets::kBuiltInKeyText)
      storage.WriteString("Settings", TSettingsSecrets::kKeyTextName, keyText);
    TLayoutManagerValues values;
    values.SetCipherer(std::make_shared<TLayoutManagerRC4Cipherer>());
    RegisterPrefsValues(values, keyText);
    model::TPrefs prefs;
    prefs.Creds = creds;
    PrefsToValues(prefs, {}, values);
    values.Save(storage);
    storage.Close();
  }

  fs::path FFolder;
  fs::path FFile;
};

TEST_F(StoredCredsTest, ReadsTheCredentialsOfTheFileOrOfTheStore) {
  const model::TCreds creds = {{true, "admin", "pa;ss", "office", false},
                               {false, "CORP\\ops", "", "", false}};
  for (const std::string& key :
       {std::string(TSettingsSecrets::kBuiltInKeyText), std::string("own key")}) {
    Save(creds, key);
    TLayoutManagerINIStorage storage(FFile);
    EXPECT_EQ(ReadStoredCreds(storage), creds) << key;
  }

  // Credentials kept in a secret store: the file has no copy.
  Save({}, TSettingsSecrets::kBuiltInKeyText);
  TMemorySecretStore store;
  ASSERT_EQ(store.WriteSecret(kCredsValueName, model::CredsToStr(creds), {}).Status,
            os::TSecretStatus::Ok);
  TLayoutManagerINIStorage storage(FFile);
  EXPECT_EQ(ReadStoredCreds(storage, &store), creds);
  EXPECT_TRUE(ReadStoredCreds(storage).empty()) << "without the store they are not seen";

  TLayoutManagerINIStorage missing(FFolder / "none.ini");
  EXPECT_TRUE(ReadStoredCreds(missing).empty());
}

} // namespace
} // namespace ostrel::settings
