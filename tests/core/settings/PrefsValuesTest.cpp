#include "core/settings/PrefsValues.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerRC4Cipherer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace ostrel::settings {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKeyText = "test key text";

class PrefsValuesTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FFile = FFolder / "Ostrel.ini";
  }
  void TearDown() override { fs::remove_all(FFolder); }

  std::string FileText() const {
    std::ifstream in(FFile);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFileText(const std::string& text) const { std::ofstream(FFile) << text; }

  // A start of the program: register, restore, apply.
  void Restore(model::TPrefs& prefs, TPrefsPanelSizes& sizes, bool readOnly = true,
               bool netBIOSUnavailable = false) const {
    TLayoutManagerINIStorage storage(FFile);
    TLayoutManagerValues values;
    values.SetCipherer(std::make_shared<TLayoutManagerRC4Cipherer>());
    RegisterPrefsValues(values, kKeyText);
    values.Restore(storage);
    ValuesToPrefs(values, readOnly, prefs, sizes, netBIOSUnavailable);
  }
  void Save(const model::TPrefs& prefs, const TPrefsPanelSizes& sizes) const {
    TLayoutManagerINIStorage storage(FFile);
    TLayoutManagerValues values;
    values.SetCipherer(std::make_shared<TLayoutManagerRC4Cipherer>());
    RegisterPrefsValues(values, kKeyText);
    PrefsToValues(prefs, sizes, values);
    values.Save(storage);
  }

  fs::path FFolder;
  fs::path FFile;
};

TEST_F(PrefsValuesTest, FirstStartGivesTheDefaults) {
  model::TPrefs prefs;
  prefs.ICMP = false;
  prefs.Port = "x";
  prefs.Persistent = true;
  TPrefsPanelSizes sizes{1, 2};
  Restore(prefs, sizes);
  EXPECT_TRUE(prefs.ICMP);
  EXPECT_TRUE(prefs.Extra);
  EXPECT_EQ(prefs.ThreadNumber, 50);
  EXPECT_EQ(prefs.Port, "139,3389");
  EXPECT_EQ(prefs.PingTimeout, 1000U);
  EXPECT_EQ(prefs.PingRetries, 1);
  EXPECT_EQ(prefs.ThreadTimeout, 300U);
  EXPECT_FALSE(prefs.Persistent) << "layouts are read-only until the user ticks Persistent";
  EXPECT_TRUE(prefs.Creds.empty());
  EXPECT_EQ(sizes, TPrefsPanelSizes{});
  EXPECT_FALSE(fs::exists(FFile)) << "restoring writes nothing";
}

TEST_F(PrefsValuesTest, EverySettingRoundTrips) {
  model::TPrefs prefs;
  prefs.ICMP = false;
  prefs.NetBIOS = true;
  prefs.ARP = true;
  prefs.IPv6 = true;
  prefs.PortScan = true;
  prefs.ThreadTimeout = 3'600'000U;
  prefs.PingTimeout = 2500;
  prefs.PingRetries = 4;
  prefs.Port = "22, 80,443";
  prefs.ThreadNumber = 255;
  prefs.CheckUpdateAtStartup = true;
  prefs.Extra = false;
  prefs.SNMP = true;
  prefs.WMI = true;
  prefs.REGISTRY = true;
  prefs.PERF = true;
  prefs.AD = true;
  prefs.OnlyLive = true;
  prefs.VTAPIKey = "0123456789abcdef";
  prefs.Creds = {{true, "admin", "p\xC3\xA4ss", "lab", false}, {false, "guest", "", "", false}};
  prefs.Persistent = true;
  const TPrefsPanelSizes sizes{400, 120};
  Save(prefs, sizes);

  const std::string text = FileText();
  EXPECT_NE(text.find("\nRegistry=1\n"), std::string::npos) << "registered spelling";
  EXPECT_NE(text.find("\nPerf=1\n"), std::string::npos);
  EXPECT_NE(text.find("\nScanTimeout=3600000\n"), std::string::npos);
  EXPECT_EQ(text.find("admin"), std::string::npos) << "credentials are enciphered";
  EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos) << "the API key is enciphered";

  model::TPrefs restored;
  TPrefsPanelSizes restoredSizes;
  Restore(restored, restoredSizes, /*readOnly=*/false);
  EXPECT_EQ(restored, prefs);
  EXPECT_EQ(restoredSizes, sizes);
}

// Hardening: every number from the file is brought into its field's documented range before
// anything uses it; only a value that is no number at all reads as the default.
TEST_F(PrefsValuesTest, StoredNumbersAreClampedToTheirRanges) {
  struct TCase {
    const char* Line;
    std::function<bool(const model::TPrefs&)> Check;
  };
  const TCase cases[] = {
      {"ThreadNumber=0", [](const auto& p) { return p.ThreadNumber == 1; }},
      {"ThreadNumber=300", [](const auto& p) { return p.ThreadNumber == 255; }},
      {"ThreadNumber=-9223372036854775808", [](const auto& p) { return p.ThreadNumber == 1; }},
      {"ThreadNumber=0x10", [](const auto& p) { return p.ThreadNumber == 16; }},
      {"PingRetries=-1", [](const auto& p) { return p.PingRetries == 1; }},
      {"PingRetries=300", [](const auto& p) { return p.PingRetries == 10; }},
      {"PingTimeout=many", [](const auto& p) { return p.PingTimeout == 1000; }},
      {"PingTimeout=-5", [](const auto& p) { return p.PingTimeout == 100; }},
      {"PingTimeout=4294967296", [](const auto& p) { return p.PingTimeout == 10000; }},
      {"PingTimeout=9223372036854775807", [](const auto& p) { return p.PingTimeout == 10000; }},
      {"ScanTimeout=0x1F", [](const auto& p) { return p.ThreadTimeout == 31; }},
      {"ScanTimeout=-1", [](const auto& p) { return p.ThreadTimeout == 0; }},
      {"ScanTimeout=4000000000", [](const auto& p) { return p.ThreadTimeout == 3600000; }},
      {"ICMP=yes", [](const auto& p) { return p.ICMP; }},
      {"DeepScan=0", [](const auto& p) { return !p.Extra; }},
      {"REGISTRY=2", [](const auto& p) { return p.REGISTRY; }},
      {"Creds=not hexadecimal", [](const auto& p) { return p.Creds.empty(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    WriteFileText(std::string("[Settings]\n") + c.Line + "\n");
    model::TPrefs prefs;
    TPrefsPanelSizes sizes;
    Restore(prefs, sizes);
    EXPECT_TRUE(c.Check(prefs));
  }
}

TEST_F(PrefsValuesTest, PanelSizesAreClampedToTheirRange) {
  WriteFileText("[Settings]\nCH=-7\nDIW=99999999999\n");
  model::TPrefs prefs;
  TPrefsPanelSizes sizes;
  Restore(prefs, sizes);
  EXPECT_EQ(sizes, (TPrefsPanelSizes{20, 4000}));
}

TEST_F(PrefsValuesTest, NetBIOSStaysAsStoredUnlessTheSystemLacksIt) {
  WriteFileText("[Settings]\nNB=1\nCH=180\nDIW=0x100\n");
  model::TPrefs prefs;
  TPrefsPanelSizes sizes;
  Restore(prefs, sizes);
  EXPECT_TRUE(prefs.NetBIOS);
  EXPECT_EQ(sizes, (TPrefsPanelSizes{180, 256}));
  Restore(prefs, sizes, true, /*netBIOSUnavailable=*/true);
  EXPECT_FALSE(prefs.NetBIOS);
}

TEST_F(PrefsValuesTest, ProtectedNamesAreTheEncipheredOnes) {
  TLayoutManagerValues values;
  RegisterPrefsValues(values, kKeyText);
  for (const std::string& name : ProtectedPrefsValueNames()) {
    SCOPED_TRACE(name);
    ASSERT_NE(values.GetValue(name), nullptr);
    EXPECT_EQ(values.GetValue(name)->Key, kKeyText);
  }
  int keyed = 0;
  for (int i = 0; i < values.Count(); ++i) {
    keyed += values.GetItem(i).Key.empty() ? 0 : 1;
  }
  EXPECT_EQ(keyed, 2);
  EXPECT_EQ(values.Count(), 24);
}

TEST_F(PrefsValuesTest, ServiceAddressesRoundTripAndFallBackToTheirDefaults) {
  model::TPrefs prefs;
  prefs.VTHost = "https://127.0.0.1:8443";
  prefs.ExtIPURL = "https://127.0.0.1:8444/json";
  Save(prefs, TPrefsPanelSizes{});
  model::TPrefs restored;
  TPrefsPanelSizes sizes;
  Restore(restored, sizes);
  EXPECT_EQ(restored.VTHost, "https://127.0.0.1:8443");
  EXPECT_EQ(restored.ExtIPURL, "https://127.0.0.1:8444/json");

  WriteFileText("[Settings]\nVTHost=\nExtIPURL=\n");
  model::TPrefs emptied;
  Restore(emptied, sizes);
  EXPECT_EQ(emptied.VTHost, model::TPrefs{}.VTHost);
  EXPECT_EQ(emptied.ExtIPURL, model::TPrefs{}.ExtIPURL);
}

} // namespace
} // namespace ostrel::settings
