// The cipherer the program installs for its protected values is the RC4 cipherer, so a settings
// file written by the Windows version reads back instead of deciphering to garbage (and then being
// overwritten); a value an earlier build wrote with the XOR fallback is still read; changes kept
// back for a secret store that did not answer are remembered in the file.
#include "core/settings/LayoutManagerCipherer.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerRC4Cipherer.h"
#include "core/settings/MemorySecretStore.h"
#include "core/settings/SettingsSecrets.h"
#include "gui/settings/MainSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ostrel::gui {
namespace {

namespace fs = std::filesystem;
constexpr const char* kKey = settings::TSettingsSecrets::kBuiltInKeyText;

class MainSettingsCipherTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-cipher-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FFile = FFolder / "Ostrel.ini";
  }
  void TearDown() override { fs::remove_all(FFolder); }

  void WriteFile(const std::string& text) const { std::ofstream(FFile) << text; }
  [[nodiscard]] std::string FileText() const {
    std::ifstream in(FFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // One start: register, restore and read the settings; then, when asked, a save.
  struct TStart {
    TStart(const fs::path& file, os::ISecretStore* store)
        : Storage(std::make_shared<settings::TLayoutManagerINIStorage>(file)),
          Settings(Storage, store) {
      Settings.RegisterValues(Values);
      Values.Restore(*Storage);
      Settings.AfterRestore(Values, false, Prefs, Sizes);
    }
    void Save() {
      Settings.BeforeSave(Prefs, Sizes, Values);
      Values.Save(*Storage);
      Storage->Close();
    }
    std::shared_ptr<settings::TLayoutManagerINIStorage> Storage;
    TMainSettings Settings;
    settings::TLayoutManagerValues Values;
    model::TPrefs Prefs;
    settings::TPrefsPanelSizes Sizes;
  };

  fs::path FFolder;
  fs::path FFile;
};

TEST_F(MainSettingsCipherTest, TheProgramInstallsTheRC4Cipherer) {
  // As the Windows version writes it (RC4 under the SHA-1-derived key), with no secret store.
  const std::string windows = settings::TLayoutManagerRC4Cipherer().EncryptText("vt-key", kKey);
  WriteFile("[Settings]\nVTAK=" + windows + "\n");
  TStart start(FFile, nullptr);
  EXPECT_NE(dynamic_cast<settings::TLayoutManagerRC4Cipherer*>(start.Values.GetCipherer().get()),
            nullptr);
  EXPECT_EQ(start.Prefs.VTAPIKey, "vt-key");
  start.Save();
  EXPECT_NE(FileText().find("VTAK=" + windows + "\n"), std::string::npos) << FileText();
}

TEST_F(MainSettingsCipherTest, AValueOfTheOlderXorFallbackIsReadAndRewrittenWithRC4) {
  const std::string older = settings::TLayoutManagerCipherer().EncryptText("vt-key", kKey);
  const std::string creds = settings::TLayoutManagerCipherer().EncryptText("1\x1C"
                                                                           "admin\x1Cpw\x1Clab",
                                                                           kKey);
  WriteFile("[Settings]\nVTAK=" + older + "\nCreds=" + creds + "\n");
  {
    TStart start(FFile, nullptr);
    EXPECT_EQ(start.Prefs.VTAPIKey, "vt-key");
    ASSERT_EQ(start.Prefs.Creds.size(), 1U);
    EXPECT_EQ(start.Prefs.Creds[0].Username, "admin");
    start.Save();
  }
  const std::string rc4 = settings::TLayoutManagerRC4Cipherer().EncryptText("vt-key", kKey);
  EXPECT_NE(FileText().find("VTAK=" + rc4 + "\n"), std::string::npos) << FileText();
  TStart again(FFile, nullptr);
  EXPECT_EQ(again.Prefs.VTAPIKey, "vt-key");
}

TEST_F(MainSettingsCipherTest, AnEmptyKeyTextIsTheBuiltInOne) {
  WriteFile("[Settings]\nSecretsKey=\n");
  {
    TStart start(FFile, nullptr);
    start.Prefs.VTAPIKey = "vt-key";
    start.Save();
  }
  EXPECT_EQ(FileText().find("vt-key"), std::string::npos) << FileText();
  TStart again(FFile, nullptr);
  EXPECT_EQ(again.Prefs.VTAPIKey, "vt-key");
}

TEST_F(MainSettingsCipherTest, ChangesKeptBackForASilentStoreAreJoinedWithItLater) {
  settings::TMemorySecretStore store;
  ASSERT_EQ(store
                .WriteSecret("Creds",
                             "1\x1C"
                             "admin\x1Cpw\x1Clab",
                             {})
                .Status,
            os::TSecretStatus::Ok);
  store.SetFailure(os::TSecretStatus::TimedOut);
  {
    TStart start(FFile, &store);
    start.Prefs.Creds = {{false, "guest", "", "", false}};
    start.Save();
  }
  EXPECT_NE(FileText().find("SecretsMerge=Creds"), std::string::npos) << FileText();
  store.SetFailure(std::nullopt);
  {
    TStart start(FFile, &store);
    ASSERT_EQ(start.Prefs.Creds.size(), 2U);
    EXPECT_EQ(start.Prefs.Creds[0].Username, "admin");
    EXPECT_EQ(start.Prefs.Creds[1].Username, "guest");
    start.Save();
  }
  EXPECT_EQ(FileText().find("SecretsMerge"), std::string::npos) << FileText();
  EXPECT_EQ(store.Peek("Creds"), "1\x1C"
                                 "admin\x1Cpw\x1Clab\x1D"
                                 "0\x1Cguest\x1C\x1C");
}

} // namespace
} // namespace ostrel::gui
