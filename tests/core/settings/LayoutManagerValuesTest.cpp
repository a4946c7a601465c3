#include "core/settings/LayoutManagerValues.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerRC4Cipherer.h"
#include "core/settings/SettingsErrors.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace ostrel::settings {
namespace {

namespace fs = std::filesystem;

class LayoutManagerValuesTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-values-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FStorage = std::make_unique<TLayoutManagerINIStorage>(FFolder / "Ostrel.ini");
  }
  void TearDown() override {
    FStorage.reset();
    fs::remove_all(FFolder);
  }
  std::string FileText() const {
    std::ifstream in(FFolder / "Ostrel.ini");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path FFolder;
  std::unique_ptr<TLayoutManagerINIStorage> FStorage;
};

TEST_F(LayoutManagerValuesTest, NamesAreUniqueWithoutRegardToCase) {
  TLayoutManagerValues values;
  values.AddItem("Registry", false);
  values.AddItem("REGISTRY", true); // exists: stays unchanged
  EXPECT_EQ(values.Count(), 1);
  EXPECT_EQ(values.IndexOf("registry"), 0);
  EXPECT_EQ(values.IndexOf("Perf"), -1);
  EXPECT_EQ(values.GetValueByName("REGISTRY"), TLayoutManagerVariant(false));

  values.SetValueByName("REGISTRY", true);
  EXPECT_EQ(values.Count(), 1);
  EXPECT_EQ(values.GetItem(0).Name, "Registry") << "the registered spelling stays";
  EXPECT_EQ(values.GetValueByName("registry"), TLayoutManagerVariant(true));
  EXPECT_EQ(values.GetValueByName("Absent"), TLayoutManagerVariant());

  values.SetValueByName("Perf", true);
  EXPECT_EQ(values.Count(), 2);
  try {
    values.Add({"PERF", std::int64_t{1}, {}});
    FAIL() << "duplicate accepted";
  } catch (const ELayoutManager& error) {
    EXPECT_STREQ(error.what(), "TLayoutManagerValue: Duplicates not allowed");
  }
  EXPECT_THROW(values.SetName(1, "registry"), ELayoutManager);
  values.SetName(1, "PERF");
  EXPECT_EQ(values.GetItem(1).Name, "PERF") << "renaming to its own name in another case";
  values.SetValue("perf", {"Performance", std::string("x"), "key"});
  EXPECT_EQ(values.GetItem(1).Name, "Performance");
  EXPECT_EQ(values.GetItem(1).Key, "key");
  values.Delete(0);
  EXPECT_EQ(values.IndexOf("Registry"), -1);
}

TEST_F(LayoutManagerValuesTest, SaveAndRestoreKeepKinds) {
  TLayoutManagerValues values;
  values.AddItem("ICMP", true);
  values.AddItem("ThreadNumber", std::int64_t{50});
  values.AddItem("Ratio", 0.5);
  values.AddItem("LastScan", model::TDateTime{43667.5109837963});
  values.AddItem("Port", std::string("139,3389"));
  values.AddItem("Nothing", TLayoutManagerVariant{});
  values.Save(*FStorage);
  EXPECT_FALSE(FStorage->GetOpened()) << "each value closes the storage";
  EXPECT_EQ(FileText(), "[Settings]\nICMP=1\nThreadNumber=50\nRatio=0.5\n"
                        "LastScan=2019-07-21 12:15:49\nPort=139,3389\nNothing=\n");

  TLayoutManagerValues restored;
  restored.AddItem("icmp", false);
  restored.AddItem("THREADNUMBER", std::int64_t{1});
  restored.AddItem("Ratio", 9.0);
  restored.AddItem("LastScan", model::TDateTime{0});
  restored.AddItem("Port", std::string());
  restored.AddItem("Missing", std::int64_t{7});
  restored.Restore(*FStorage);
  EXPECT_EQ(restored.GetValueByName("ICMP"), TLayoutManagerVariant(true));
  EXPECT_EQ(restored.GetValueByName("ThreadNumber"), TLayoutManagerVariant(std::int64_t{50}));
  EXPECT_EQ(restored.GetValueByName("Ratio"), TLayoutManagerVariant(0.5));
  const auto when = std::get<model::TDateTime>(restored.GetValueByName("LastScan"));
  EXPECT_NEAR(when.Value, 43667.5109837963, 1e-8);
  EXPECT_EQ(restored.GetValueByName("Port"), TLayoutManagerVariant(std::string("139,3389")));
  EXPECT_EQ(restored.GetValueByName("Missing"), TLayoutManagerVariant(std::int64_t{7}));
}

TEST_F(LayoutManagerValuesTest, KeyedValuesAreStoredEnciphered) {
  for (const bool rc4 : {false, true}) {
    SCOPED_TRACE(rc4 ? "rc4" : "built-in");
    TLayoutManagerValues values;
    if (rc4) {
      values.SetCipherer(std::make_shared<TLayoutManagerRC4Cipherer>());
    }
    values.AddItem("VTAK", std::string("0123456789abcdef"), "key text");
    values.AddItem("Creds", std::string(), "key text");
    values.Save(*FStorage);
    const std::string stored = FStorage->ReadString("Settings", "VTAK", "");
    FStorage->Close();
    EXPECT_EQ(stored, values.GetCipherer()->EncryptText("0123456789abcdef", "key text"));
    EXPECT_EQ(stored.size(), 32U);
    EXPECT_EQ(FStorage->ReadString("Settings", "Creds", "x"), "") << "empty stays empty";
    FStorage->Close();

    TLayoutManagerValues restored;
    restored.SetCipherer(values.GetCipherer());
    restored.AddItem("VTAK", std::string(), "key text");
    restored.AddItem("Absent", std::string("current"), "key text");
    restored.Restore(*FStorage);
    EXPECT_EQ(restored.GetValueByName("VTAK"),
              TLayoutManagerVariant(std::string("0123456789abcdef")));
    EXPECT_EQ(restored.GetValueByName("Absent"), TLayoutManagerVariant(std::string("current")))
        << "an absent key gives the current value back";

    FStorage->WriteString("Settings", "VTAK", "ZZ" + stored);
    FStorage->Close();
    restored.Restore(*FStorage);
    EXPECT_EQ(restored.GetValueByName("VTAK"), TLayoutManagerVariant(std::string()))
        << "an unparsable enciphered text reads as empty";
  }
  TLayoutManagerValues values;
  values.SetCipherer(std::make_shared<TLayoutManagerRC4Cipherer>());
  values.SetCipherer(nullptr);
  EXPECT_NE(dynamic_cast<TLayoutManagerCipherer*>(values.GetCipherer().get()), nullptr)
      << "none reinstates the built-in cipherer";
}

} // namespace
} // namespace ostrel::settings
