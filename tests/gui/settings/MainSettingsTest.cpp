#include "gui/settings/MainSettings.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/MemorySecretStore.h"
#include "core/settings/SettingsSecrets.h"
#include "gui/main/MainWindow.h"
#include "gui/support/ModalHelper.h"
#include "gui/widgets/Theme.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ostrel::gui {
namespace {

namespace fs = std::filesystem;
using test::AnswerNextModal;

class MainSettingsTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-main-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FFile = FFolder / "Ostrel.ini";
  }
  void TearDown() override { fs::remove_all(FFolder); }

  [[nodiscard]] std::string FileText() const {
    std::ifstream in(FFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path FFolder;
  fs::path FFile;
};

model::TPrefs ChangedPrefs() {
  model::TPrefs prefs;
  prefs.ICMP = false;
  prefs.ARP = true;
  prefs.PingTimeout = 2500;
  prefs.ThreadNumber = 12;
  prefs.Port = "22,80";
  prefs.VTAPIKey = "vt-key";
  prefs.Creds = {{true, "admin", "s3cret", "lab", false}};
  return prefs;
}

TEST_F(MainSettingsTest, FirstStartIsReadOnlyUntilPersistentIsTicked) {
  settings::TLayoutManagerINIStorage storage(FFile);
  TMainSettings main(storage, nullptr);
  model::TPrefs prefs;
  main.Restore(prefs);
  EXPECT_TRUE(main.ReadOnly());
  EXPECT_EQ(prefs, model::TPrefs{}) << "defaults, Persistent off";
  prefs = ChangedPrefs();
  main.Save(prefs);
  EXPECT_FALSE(fs::exists(FFile)) << "a read-only layout writes nothing";

  prefs.Persistent = true;
  main.Apply(prefs);
  EXPECT_FALSE(main.ReadOnly());
  ASSERT_TRUE(fs::exists(FFile)) << "ticking Persistent saves at once";
  const std::string text = FileText();
  EXPECT_NE(text.find("[Twnd_ost_Main]"), std::string::npos) << text;
  EXPECT_NE(text.find("LayoutReadOnly="), std::string::npos) << text;
  EXPECT_NE(text.find("[Settings]"), std::string::npos) << text;
  EXPECT_NE(text.find("ThreadNumber=12"), std::string::npos) << text;
  EXPECT_EQ(text.find("s3cret"), std::string::npos) << "credentials are stored enciphered";

  settings::TLayoutManagerINIStorage again(FFile);
  TMainSettings next(again, nullptr);
  model::TPrefs restored;
  next.Restore(restored);
  EXPECT_FALSE(next.ReadOnly());
  EXPECT_EQ(restored, prefs);
}

TEST_F(MainSettingsTest, UntickingPersistentSurvivesARestartAndStopsSaving) {
  model::TPrefs prefs = ChangedPrefs();
  prefs.Persistent = true;
  {
    settings::TLayoutManagerINIStorage storage(FFile);
    TMainSettings main(storage, nullptr);
    model::TPrefs ignored;
    main.Restore(ignored);
    main.Apply(prefs);
    prefs.Persistent = false;
    prefs.ThreadNumber = 99;
    main.Apply(prefs);
    main.Save(prefs);
  }
  settings::TLayoutManagerINIStorage storage(FFile);
  TMainSettings main(storage, nullptr);
  model::TPrefs restored;
  main.Restore(restored);
  EXPECT_TRUE(main.ReadOnly());
  EXPECT_FALSE(restored.Persistent);
  EXPECT_EQ(restored.ThreadNumber, 12) << "nothing but the switch was written after unticking";
}

TEST_F(MainSettingsTest, ProtectedValuesGoToTheSecretStoreWhereOneRuns) {
  settings::TMemorySecretStore store;
  model::TPrefs prefs = ChangedPrefs();
  prefs.Persistent = true;
  {
    settings::TLayoutManagerINIStorage storage(FFile);
    TMainSettings main(storage, &store);
    model::TPrefs ignored;
    main.Restore(ignored);
    main.Apply(prefs);
    EXPECT_TRUE(main.SecretsNotice().empty());
  }
  EXPECT_TRUE(store.Peek("VTAK").has_value());
  EXPECT_EQ(FileText().find("VTAK=vt"), std::string::npos);
  settings::TLayoutManagerINIStorage storage(FFile);
  TMainSettings main(storage, &store);
  model::TPrefs restored;
  main.Restore(restored);
  EXPECT_EQ(restored, prefs);

  TMainSettings withoutStore(storage, nullptr);
  withoutStore.Restore(restored);
  EXPECT_EQ(withoutStore.SecretsNotice(), settings::TSettingsSecrets::kSettingsFileNotice);
}

TEST_F(MainSettingsTest, PreferencesCommandAppliesAndSavesAfterOk) {
  settings::TLayoutManagerINIStorage storage(FFile);
  TMainSettings main(storage, nullptr);
  TTheme theme;
  TMainServices services;
  services.Settings = &main;
  TMainWindow window(theme, services);
  EXPECT_FALSE(window.Prefs().Persistent);

  QString notice;
  AnswerNextModal([&notice](QWidget* modal) {
    notice = modal->findChild<QLabel*>("lblSecretsNotice")->text();
    modal->findChild<QCheckBox*>("cbxPersistent")->click();
    modal->findChild<QSpinBox*>("eTN")->setValue(8);
    modal->findChild<QPushButton*>("bOK")->click();
  });
  window.Action(QStringLiteral("acPrefs"))->trigger();
  EXPECT_EQ(notice.toStdString(), settings::TSettingsSecrets::kSettingsFileNotice);
  EXPECT_TRUE(window.Prefs().Persistent);
  EXPECT_EQ(window.Prefs().ThreadNumber, 8);
  EXPECT_FALSE(main.ReadOnly());
  EXPECT_NE(FileText().find("ThreadNumber=8"), std::string::npos) << FileText();

  // Cancel changes nothing.
  AnswerNextModal([](QWidget* modal) {
    modal->findChild<QSpinBox*>("eTN")->setValue(3);
    modal->findChild<QPushButton*>("Button2")->click();
  });
  window.Action(QStringLiteral("acPrefs"))->trigger();
  EXPECT_EQ(window.Prefs().ThreadNumber, 8);
}

TEST_F(MainSettingsTest, PersistentWindowComesBackWithItsGeometryAndColumns) {
  settings::TLayoutManagerINIStorage storage(FFile);
  TTheme theme;
  const QRect placed(40, 30, 900, 600);
  {
    TMainSettings main(storage, nullptr);
    TMainServices services;
    services.Settings = &main;
    TMainWindow window(theme, services);
    model::TPrefs prefs = window.Prefs();
    prefs.Persistent = true;
    main.Apply(prefs); // as "Persistent settings and layout" ticked in the dialog
    window.Prefs().Persistent = true;
    window.setGeometry(placed);
    window.findChild<QTreeView*>("Tree")->header()->resizeSection(1, 222);
    window.close();
  }
  const std::string text = FileText();
  EXPECT_NE(text.find("[Twnd_ost_Main\\Tree\\Layout]"), std::string::npos) << text;
  EXPECT_NE(text.find("ColWidth001=222"), std::string::npos) << text;

  TMainSettings main(storage, nullptr);
  TMainServices services;
  services.Settings = &main;
  TMainWindow window(theme, services);
  EXPECT_TRUE(window.Prefs().Persistent);
  EXPECT_EQ(window.geometry(), placed);
  EXPECT_EQ(window.findChild<QTreeView*>("Tree")->header()->sectionSize(1), 222);
}

TEST_F(MainSettingsTest, HeaderMenuSavesAndLoadsTheColumnsOnlyWhenPersistent) {
  settings::TLayoutManagerINIStorage storage(FFile);
  TMainSettings main(storage, nullptr);
  TTheme theme;
  TMainServices services;
  services.Settings = &main;
  TMainWindow window(theme, services);
  auto* menu = window.findChild<QMenu*>("LayoutMenu");
  ASSERT_NE(menu, nullptr);
  auto* save = menu->findChild<QAction*>("pmLayoutSave");
  auto* load = menu->findChild<QAction*>("pmLayoutLoad");
  QHeaderView* header = window.findChild<QTreeView*>("Tree")->header();
  EXPECT_FALSE(save->isEnabled()) << "read-only on the first start";

  AnswerNextModal([](QWidget* modal) {
    modal->findChild<QCheckBox*>("cbxPersistent")->click();
    modal->findChild<QPushButton*>("bOK")->click();
  });
  window.Action(QStringLiteral("acPrefs"))->trigger();
  ASSERT_TRUE(save->isEnabled());
  header->resizeSection(1, 171);
  save->trigger();
  header->resizeSection(1, 40);
  load->trigger();
  EXPECT_EQ(header->sectionSize(1), 171);
  EXPECT_NE(FileText().find("ColWidth001=171"), std::string::npos);
}

} // namespace
} // namespace ostrel::gui
