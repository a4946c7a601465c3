#include "gui/settings/KeychainSecretStore.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerRC4Cipherer.h"
#include "core/settings/LayoutManagerValues.h"
#include "core/settings/SettingsSecrets.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <chrono>
#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

using namespace std::chrono_literals;
using os::TSecretStatus;
using settings::TLayoutManagerINIStorage;
using settings::TLayoutManagerValues;
using settings::TSettingsSecrets;

// These tests must never touch the user's own keyring: they run only through the ctest tests
// ostrel_gui_keyring (inside a private session bus with a throwaway keyring, see
// RunWithKeyring.sh) and ostrel_gui_keyring_absent (with an unreachable session bus).
bool RunsIn(const char* environment) {
  return qEnvironmentVariable("OSTREL_KEYRING_TEST") == QLatin1String(environment);
}

const QString kTestService = QStringLiteral("Ostrel-Test");

// Saves the two protected values through the stored values and the secrets, then restores them
// in a fresh set, as two starts of the program would.
struct TRoundTrip {
  std::string Creds;
  std::string Key;
  std::string FileCopyOfKey;
  TSettingsSecrets::TLocation SaveLocation;
  TSettingsSecrets::TLocation RestoreLocation;
  std::string Message;
};

TRoundTrip SaveAndRestore(os::ISecretStore& store, const std::string& file) {
  const std::vector<std::string> names = {"Creds", "VTAK"};
  TRoundTrip trip{};
  {
    TLayoutManagerINIStorage storage(file);
    TLayoutManagerValues values;
    values.SetCipherer(std::make_shared<settings::TLayoutManagerRC4Cipherer>());
    values.AddItem("Creds",
                   std::string("1\x1C"
                               "admin\x1C"
                               "p\xC3\xA4ss\x1C"
                               "lab"),
                   "k");
    values.AddItem("VTAK", std::string("0123456789abcdef"), "k");
    TSettingsSecrets secrets(&store, 10s);
    secrets.BeforeSave(values, names);
    values.Save(storage);
    trip.SaveLocation = secrets.GetLocation();
    trip.FileCopyOfKey = storage.ReadString("Settings", "VTAK", "<absent>");
    storage.Close();
  }
  TLayoutManagerINIStorage storage(file);
  TLayoutManagerValues values;
  values.SetCipherer(std::make_shared<settings::TLayoutManagerRC4Cipherer>());
  values.AddItem("Creds", std::string(), "k");
  values.AddItem("VTAK", std::string(), "k");
  values.Restore(storage);
  TSettingsSecrets secrets(&store, 10s);
  secrets.AfterRestore(values, names);
  trip.Creds = settings::VariantToText(values.GetValueByName("Creds"));
  trip.Key = settings::VariantToText(values.GetValueByName("VTAK"));
  trip.RestoreLocation = secrets.GetLocation();
  trip.Message = secrets.GetMessage();
  return trip;
}

TEST(KeychainSecretStoreKeyringTest, KeepsSecretsInAThrowawayKeyring) {
  if (!RunsIn("throwaway")) {
    GTEST_SKIP() << "needs a throwaway keyring: run it as the ctest test ostrel_gui_keyring";
  }
  TKeychainSecretStore store(kTestService);
  const std::string secret = "1\x1C"
                             "admin\x1C"
                             "p\xC3\xA4ss w\xE2\x82\xAC"
                             "rd\x1C";
  const auto written = store.WriteSecret("Creds", secret, 10s);
  ASSERT_EQ(written.Status, TSecretStatus::Ok) << written.Message;
  const auto read = store.ReadSecret("Creds", 10s);
  ASSERT_EQ(read.Status, TSecretStatus::Ok) << read.Message;
  EXPECT_EQ(read.Value, secret);

  ASSERT_EQ(store.WriteSecret("Creds", "replaced", 10s).Status, TSecretStatus::Ok);
  EXPECT_EQ(store.ReadSecret("Creds", 10s).Value, "replaced");
  EXPECT_EQ(TKeychainSecretStore(QStringLiteral("Ostrel-Other")).ReadSecret("Creds", 10s).Status,
            TSecretStatus::NotFound)
      << "another service does not see the secret";

  ASSERT_EQ(store.DeleteSecret("Creds", 10s).Status, TSecretStatus::Ok);
  EXPECT_EQ(store.ReadSecret("Creds", 10s).Status, TSecretStatus::NotFound);
  EXPECT_EQ(store.DeleteSecret("Creds", 10s).Status, TSecretStatus::Ok) << "already gone";

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const TRoundTrip trip = SaveAndRestore(store, folder.filePath("Ostrel.ini").toStdString());
  EXPECT_EQ(trip.SaveLocation, TSettingsSecrets::TLocation::SecretStore);
  EXPECT_EQ(trip.FileCopyOfKey, "") << "the settings file keeps no copy";
  EXPECT_EQ(trip.RestoreLocation, TSettingsSecrets::TLocation::SecretStore);
  EXPECT_EQ(trip.Creds, "1\x1C"
                        "admin\x1C"
                        "p\xC3\xA4ss\x1C"
                        "lab");
  EXPECT_EQ(trip.Key, "0123456789abcdef");
}

TEST(KeychainSecretStoreNoKeyringTest, FallsBackToTheSettingsFileAndSaysSo) {
  if (!RunsIn("absent")) {
    GTEST_SKIP() << "needs an unreachable session bus: run it as the ctest test "
                    "ostrel_gui_keyring_absent";
  }
  TKeychainSecretStore store(kTestService);
  const auto started = std::chrono::steady_clock::now();
  const auto read = store.ReadSecret("VTAK", 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 7s);
  EXPECT_NE(read.Status, TSecretStatus::Ok);
  EXPECT_NE(read.Status, TSecretStatus::NotFound);
  EXPECT_FALSE(read.Message.empty());

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const TRoundTrip trip = SaveAndRestore(store, folder.filePath("Ostrel.ini").toStdString());
  EXPECT_EQ(trip.SaveLocation, TSettingsSecrets::TLocation::SettingsFile);
  EXPECT_EQ(trip.FileCopyOfKey,
            settings::TLayoutManagerRC4Cipherer().EncryptText("0123456789abcdef", "k"))
      << "enciphered, never in plain text";
  EXPECT_EQ(trip.RestoreLocation, TSettingsSecrets::TLocation::SettingsFile);
  EXPECT_FALSE(trip.Message.empty());
  EXPECT_EQ(trip.Key, "0123456789abcdef");
  EXPECT_EQ(trip.Creds, "1\x1C"
                        "admin\x1C"
                        "p\xC3\xA4ss\x1C"
                        "lab");
}

} // namespace
} // namespace ostrel::gui
