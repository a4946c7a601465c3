#include "core/settings/SettingsSecrets.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerRC4Cipherer.h"
#include "core/settings/MemorySecretStore.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace ostrel::settings {
namespace {

namespace fs = std::filesystem;
using os::TSecretStatus;

const std::vector<std::string> kNames = {"Creds", "VTAK"};

// One start of the program: register, restore from the file, apply the secrets.
class TSession {
public:
  TSession(const fs::path& file, os::ISecretStore* store)
      : Storage(file), Secrets(store, std::chrono::milliseconds(100)) {
    Values.SetCipherer(std::make_shared<TLayoutManagerRC4Cipherer>());
    const std::string key = TSettingsSecrets::ReadKeyText(Storage, "Settings");
    Values.AddItem("Creds", std::string(), key);
    Values.AddItem("VTAK", std::string(), key);
    Values.Restore(Storage);
    Secrets.AfterRestore(Values, kNames);
  }
  std::string Get(const char* name) const { return VariantToText(Values.GetValueByName(name)); }
  void SaveWith(const std::string& creds, const std::string& key) {
    Values.SetValueByName("Creds", creds);
    Values.SetValueByName("VTAK", key);
    Secrets.BeforeSave(Values, kNames);
    Values.Save(Storage);
  }
  std::string Stored(const char* name) {
    const std::string text = Storage.ReadString("Settings", name, "<absent>");
    Storage.Close();
    return text;
  }

  TLayoutManagerINIStorage Storage;
  TLayoutManagerValues Values;
  TSettingsSecrets Secrets;
};

class SettingsSecretsTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-secrets-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FFile = FFolder / "Ostrel.ini";
  }
  void TearDown() override { fs::remove_all(FFolder); }

  fs::path FFolder;
  fs::path FFile;
  TMemorySecretStore FStore;
};

TEST_F(SettingsSecretsTest, WithAStoreTheFileKeepsNoCopy) {
  {
    TSession session(FFile, &FStore);
    session.SaveWith("1\x1Cu\x1Cpw\x1C", "API-KEY");
    EXPECT_EQ(session.Secrets.GetLocation(), TSettingsSecrets::TLocation::SecretStore);
    EXPECT_EQ(session.Secrets.GetMessage(), "");
    EXPECT_EQ(session.Stored("Creds"), "");
    EXPECT_EQ(session.Stored("VTAK"), "");
  }
  EXPECT_EQ(FStore.Peek("VTAK"), "API-KEY");
  TSession next(FFile, &FStore);
  EXPECT_EQ(next.Get("Creds"), "1\x1Cu\x1Cpw\x1C");
  EXPECT_EQ(next.Get("VTAK"), "API-KEY");
  next.SaveWith("", "API-KEY");
  EXPECT_EQ(FStore.Peek("Creds"), std::nullopt) << "an emptied value is deleted from the store";
}

TEST_F(SettingsSecretsTest, WithoutAStoreTheFileKeepsThemObfuscatedAndSaysSo) {
  for (const auto failure : {TSecretStatus::Unavailable, TSecretStatus::TimedOut}) {
    SCOPED_TRACE(static_cast<int>(failure));
    fs::remove(FFile);
    FStore.SetFailure(failure);
    {
      TSession session(FFile, &FStore);
      EXPECT_EQ(session.Secrets.GetLocation(), TSettingsSecrets::TLocation::SettingsFile);
      EXPECT_FALSE(session.Secrets.GetMessage().empty());
      session.SaveWith("creds", "API-KEY");
      EXPECT_EQ(session.Secrets.GetLocation(), TSettingsSecrets::TLocation::SettingsFile);
      TLayoutManagerRC4Cipherer cipherer;
      EXPECT_EQ(session.Stored("VTAK"),
                cipherer.EncryptText("API-KEY", TSettingsSecrets::kBuiltInKeyText));
    }
    TSession next(FFile, &FStore);
    EXPECT_EQ(next.Get("VTAK"), "API-KEY");
    EXPECT_EQ(next.Get("Creds"), "creds");
  }
  TSession noStore(FFile, nullptr);
  EXPECT_EQ(noStore.Get("VTAK"), "API-KEY");
  EXPECT_EQ(noStore.Secrets.GetLocation(), TSettingsSecrets::TLocation::SettingsFile);
}

TEST_F(SettingsSecretsTest, TheKeyTextComesFromTheSettingsFile) {
  {
    TLayoutManagerINIStorage storage(FFile);
    storage.WriteString("Settings", "SecretsKey", "site key");
    storage.Close();
  }
  TSession session(FFile, nullptr);
  session.SaveWith("", "API-KEY");
  EXPECT_EQ(session.Stored("VTAK"), TLayoutManagerRC4Cipherer().EncryptText("API-KEY", "site key"));
}

TEST_F(SettingsSecretsTest, AValueLeftInTheFileMovesIntoTheStore) {
  FStore.SetFailure(TSecretStatus::Unavailable);
  {
    TSession session(FFile, &FStore);
    session.SaveWith("new creds", "NEW-KEY");
  }
  FStore.SetFailure(std::nullopt);
  ASSERT_TRUE(FStore.WriteSecret("VTAK", "OLD-KEY", {}).Status == TSecretStatus::Ok);
  TSession session(FFile, &FStore);
  EXPECT_EQ(session.Get("VTAK"), "NEW-KEY") << "the file's copy is newer than the store's";
  EXPECT_EQ(session.Secrets.GetLocation(), TSettingsSecrets::TLocation::SettingsFile);
  EXPECT_NE(session.Secrets.GetMessage().find("next save"), std::string::npos);
  session.SaveWith(session.Get("Creds"), session.Get("VTAK"));
  EXPECT_EQ(session.Secrets.GetLocation(), TSettingsSecrets::TLocation::SecretStore);
  EXPECT_EQ(FStore.Peek("VTAK"), "NEW-KEY");
  EXPECT_EQ(FStore.Peek("Creds"), "new creds");
  EXPECT_EQ(session.Stored("VTAK"), "");
}

TEST_F(SettingsSecretsTest, AStoreThatCouldNotBeReadIsNotOverwrittenWithNothing) {
  ASSERT_TRUE(FStore.WriteSecret("VTAK", "KEEP-ME", {}).Status == TSecretStatus::Ok);
  FStore.SetFailure(TSecretStatus::TimedOut);
  TSession session(FFile, &FStore);
  EXPECT_EQ(session.Get("VTAK"), "");
  FStore.SetFailure(std::nullopt); // the store answers again by the time of the save
  session.SaveWith("changed creds", "");
  EXPECT_EQ(FStore.Peek("VTAK"), "KEEP-ME");
  EXPECT_EQ(FStore.Peek("Creds"), "changed creds") << "a changed value is written";
}

// A keyring that did not answer at start never has its stored list overwritten
// by a later save. When it answers at save time the session's additions are joined with its list;
// when it still does not, it is left alone and the next start joins the two.
TEST_F(SettingsSecretsTest, AStoreThatDidNotAnswerAtStartKeepsItsCredentialList) {
  const std::string stored = "1\x1C"
                             "admin\x1C"
                             "pw\x1C"
                             "lab";
  const std::string added = "0\x1C"
                            "guest\x1C\x1C";
  ASSERT_TRUE(FStore.WriteSecret("Creds", stored, {}).Status == TSecretStatus::Ok);
  {
    FStore.SetFailure(TSecretStatus::TimedOut);
    TSession session(FFile, &FStore);
    EXPECT_EQ(session.Get("Creds"), "") << "the session cannot show the store's list";
    FStore.SetFailure(std::nullopt); // it answers by the time of the save
    session.SaveWith(added, "");
    EXPECT_EQ(FStore.Peek("Creds"), stored + "\x1D" + added) << "joined, not replaced";
    EXPECT_EQ(session.Stored("Creds"), "");
  }
  ASSERT_TRUE(FStore.WriteSecret("Creds", stored, {}).Status == TSecretStatus::Ok);
  std::set<std::string> pending;
  {
    FStore.SetFailure(TSecretStatus::TimedOut);
    TSession session(FFile, &FStore);
    session.SaveWith(added, ""); // still no answer
    EXPECT_EQ(FStore.Peek("Creds"), stored) << "left alone";
    EXPECT_NE(session.Stored("Creds"), "") << "the change waits in the settings file";
    pending = session.Secrets.PendingMerge();
    EXPECT_EQ(pending.count("Creds"), 1U);
    EXPECT_EQ(session.Secrets.GetLocation(), TSettingsSecrets::TLocation::SettingsFile);
  }
  FStore.SetFailure(std::nullopt);
  TSettingsSecrets secrets(&FStore, std::chrono::milliseconds(100));
  secrets.SetPendingMerge(pending);
  TLayoutManagerINIStorage storage(FFile);
  TLayoutManagerValues values;
  values.SetCipherer(std::make_shared<TLayoutManagerRC4Cipherer>());
  const std::string key = TSettingsSecrets::ReadKeyText(storage, "Settings");
  values.AddItem("Creds", std::string(), key);
  values.AddItem("VTAK", std::string(), key);
  values.Restore(storage);
  secrets.AfterRestore(values, kNames);
  EXPECT_EQ(VariantToText(values.GetValueByName("Creds")), stored + "\x1D" + added);
  secrets.BeforeSave(values, kNames);
  EXPECT_EQ(FStore.Peek("Creds"), stored + "\x1D" + added);
  EXPECT_TRUE(secrets.PendingMerge().empty());
}

// An empty "SecretsKey" is the built-in key text, never "not enciphered".
TEST_F(SettingsSecretsTest, AnEmptyKeyTextStillEnciphers) {
  {
    TLayoutManagerINIStorage storage(FFile);
    storage.WriteString("Settings", "SecretsKey", "");
    storage.Close();
  }
  TSession session(FFile, nullptr);
  session.SaveWith("", "API-KEY");
  EXPECT_EQ(session.Stored("VTAK"),
            TLayoutManagerRC4Cipherer().EncryptText("API-KEY", TSettingsSecrets::kBuiltInKeyText));
}

} // namespace
} // namespace ostrel::settings
