#include "gui/settings/MainSettings.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerMRU.h"
#include "core/settings/MemorySecretStore.h"
#include "core/settings/SettingsSecrets.h"
#include "gui/main/MainWindow.h"
#include "gui/support/ModalHelper.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace ostrel::gui {
namespace {

namespace fs = std::filesystem;
using test::AnswerNextModal;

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

// One run of the program: the settings file, the main window's settings and the window, shown
// (which restores the layout) until Close.
class TSession {
public:
  TSession(const fs::path& file, TTheme& theme, os::ISecretStore* store = nullptr)
      : FStorage(std::make_shared<settings::TLayoutManagerINIStorage>(file)),
        FSettings(FStorage, store) {
    FRecent.SetStorage(FStorage);
    TMainServices services;
    services.Settings = &FSettings;
    services.Recent = &FRecent;
    FWindow.emplace(theme, services);
    FWindow->show();
  }
  ~TSession() { Close(); }
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  TMainWindow& Window() { return *FWindow; }
  TMainSettings& Settings() { return FSettings; }
  settings::TLayoutManagerMRU& Recent() { return FRecent; }
  QHeaderView& Header() { return *FWindow->findChild<QTreeView*>("Tree")->header(); }

  // Ticks or unticks "Persistent settings and layout" in the preferences dialog, with OK.
  void SetPersistent(bool persistent, int threads = 0) {
    AnswerNextModal([persistent, threads](QWidget* modal) {
      auto* box = modal->findChild<QCheckBox*>("cbxPersistent");
      box->setChecked(persistent);
      if (threads > 0) {
        modal->findChild<QSpinBox*>("eTN")->setValue(threads);
      }
      modal->findChild<QPushButton*>("bOK")->click();
    });
    FWindow->Action(QStringLiteral("acPrefs"))->trigger();
  }

  void Close() {
    if (FWindow) {
      FWindow->close();
      FWindow.reset();
    }
  }

private:
  std::shared_ptr<settings::TLayoutManagerINIStorage> FStorage;
  TMainSettings FSettings;
  settings::TLayoutManagerMRU FRecent;
  std::optional<TMainWindow> FWindow;
};

class MainSettingsTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-main-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FFile = FFolder / "Ostrel.ini";
  }
  void TearDown() override {
    FTheme.Apply(TThemeKind::Light);
    fs::remove_all(FFolder);
  }

  [[nodiscard]] std::string FileText() const {
    std::ifstream in(FFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  [[nodiscard]] bool FileHas(const std::string& line) const {
    return FileText().find(line) != std::string::npos;
  }

  fs::path FFolder;
  fs::path FFile;
  TTheme FTheme;
};

TEST_F(MainSettingsTest, FirstStartIsReadOnlyUntilPersistentIsTicked) {
  {
    TSession first(FFile, FTheme);
    EXPECT_EQ(first.Window().Prefs(), model::TPrefs{}) << "defaults, Persistent off";
    first.Window().Prefs() = ChangedPrefs();
    first.Window().setGeometry(30, 40, 800, 500);
  }
  EXPECT_FALSE(fs::exists(FFile)) << "a read-only layout writes nothing";

  model::TPrefs expected = ChangedPrefs();
  expected.Persistent = true;
  {
    TSession second(FFile, FTheme);
    second.Window().Prefs() = ChangedPrefs();
    second.SetPersistent(true);
    EXPECT_EQ(second.Window().Prefs(), expected);
    ASSERT_TRUE(fs::exists(FFile)) << "ticking Persistent saves at once";
    EXPECT_TRUE(FileHas("[Twnd_ost_Main]")) << FileText();
    EXPECT_TRUE(FileHas("LayoutReadOnly=0")) << FileText();
    EXPECT_TRUE(FileHas("[Settings]")) << FileText();
    EXPECT_TRUE(FileHas("ThreadNumber=12")) << FileText();
    EXPECT_FALSE(FileHas("s3cret")) << "credentials are stored enciphered";
  }
  TSession third(FFile, FTheme);
  EXPECT_EQ(third.Window().Prefs(), expected);
}

TEST_F(MainSettingsTest, UntickingPersistentSurvivesARestartAndStopsSaving) {
  {
    TSession session(FFile, FTheme);
    session.Window().Prefs() = ChangedPrefs();
    session.SetPersistent(true);
    session.SetPersistent(false, 99);
    EXPECT_TRUE(FileHas("LayoutReadOnly=1")) << FileText();
    EXPECT_TRUE(FileHas("ThreadNumber=12")) << "nothing but the switch is written";
  }
  EXPECT_TRUE(FileHas("ThreadNumber=12")) << "closing a read-only window writes nothing";
  TSession next(FFile, FTheme);
  EXPECT_FALSE(next.Window().Prefs().Persistent);
  EXPECT_EQ(next.Window().Prefs().ThreadNumber, 12);
}

TEST_F(MainSettingsTest, ProtectedValuesGoToTheSecretStoreWhereOneRuns) {
  settings::TMemorySecretStore store;
  model::TPrefs expected = ChangedPrefs();
  expected.Persistent = true;
  {
    TSession session(FFile, FTheme, &store);
    session.Window().Prefs() = ChangedPrefs();
    session.SetPersistent(true);
    EXPECT_TRUE(session.Settings().SecretsNotice().empty());
  }
  EXPECT_TRUE(store.Peek("VTAK").has_value());
  EXPECT_FALSE(FileHas("VTAK=vt"));
  {
    TSession again(FFile, FTheme, &store);
    EXPECT_EQ(again.Window().Prefs(), expected);
  }
  TSession withoutStore(FFile, FTheme);
  EXPECT_EQ(withoutStore.Settings().SecretsNotice(),
            settings::TSettingsSecrets::kSettingsFileNotice);
}

TEST_F(MainSettingsTest, PreferencesShowTheNoticeAndTheKeyTextWhereNoStoreRuns) {
  model::TPrefs expected = ChangedPrefs();
  expected.Persistent = true;
  {
    TSession session(FFile, FTheme);
    session.Window().Prefs() = ChangedPrefs();
    QString notice;
    bool keyRowShown = false;
    AnswerNextModal([&](QWidget* modal) {
      notice = modal->findChild<QLabel*>("lblSecretsNotice")->text();
      auto* key = modal->findChild<QLineEdit*>("eKeyText");
      keyRowShown = key->isVisibleTo(modal);
      EXPECT_EQ(key->text().toStdString(), settings::TSettingsSecrets::kBuiltInKeyText);
      key->setText(QStringLiteral("our own key"));
      modal->findChild<QCheckBox*>("cbxPersistent")->setChecked(true);
      modal->findChild<QPushButton*>("bOK")->click();
    });
    session.Window().Action(QStringLiteral("acPrefs"))->trigger();
    EXPECT_EQ(notice.toStdString(), settings::TSettingsSecrets::kSettingsFileNotice);
    EXPECT_TRUE(keyRowShown);
    EXPECT_TRUE(FileHas("SecretsKey=our own key")) << FileText();
    EXPECT_FALSE(FileHas("s3cret"));
  }
  TSession next(FFile, FTheme);
  EXPECT_EQ(next.Window().Prefs(), expected) << "read back with the new key text";
  EXPECT_EQ(next.Settings().KeyText(), "our own key");
}

TEST_F(MainSettingsTest, CancelChangesNothing) {
  TSession session(FFile, FTheme);
  session.SetPersistent(true, 8);
  AnswerNextModal([](QWidget* modal) {
    modal->findChild<QSpinBox*>("eTN")->setValue(3);
    modal->findChild<QPushButton*>("Button2")->click();
  });
  session.Window().Action(QStringLiteral("acPrefs"))->trigger();
  EXPECT_EQ(session.Window().Prefs().ThreadNumber, 8);
  EXPECT_TRUE(FileHas("ThreadNumber=8"));
}

TEST_F(MainSettingsTest, PersistentSessionComesBackWhereItWasWithAReadableFile) {
  const QRect placed(40, 30, 900, 600);
  {
    TSession session(FFile, FTheme);
    session.SetPersistent(true);
    TMainWindow& window = session.Window();
    window.setGeometry(placed);
    QHeaderView& header = session.Header();
    header.resizeSection(1, 222);
    header.moveSection(header.visualIndex(3), 1);
    header.setSectionHidden(4, !header.isSectionHidden(4));
    header.setSortIndicator(2, Qt::DescendingOrder);
    window.findChild<QLineEdit*>("eIP1")->setText(QStringLiteral("192.0.2.1"));
    window.findChild<QLineEdit*>("eIP2")->setText(QStringLiteral("192.0.2.254"));
    window.findChild<TCollapsiblePanel*>("gbInspector")->SetCollapsed(true);
    FTheme.Apply(TThemeKind::Dark);
    session.Recent().Add("/tmp/first.csv");
  }
  const std::string text = FileText();
  // What a person finds in the file.
  for (const char* line :
       {"[Twnd_ost_Main]", "State=0", "LayoutReadOnly=0", "[Twnd_ost_Main\\Tree\\Layout]",
        "ColWidth001=222", "SortColumn=2", "SortDirection=1",
        "[Twnd_ost_Main\\Tree\\Layout\\Default]", "[Twnd_ost_Main\\eIP1]", "Text=192.0.2.1",
        "[Twnd_ost_Main\\gbInspector]", "TagBool=1", "[TThemeManager]", "ThemePreset=1",
        "[Settings]", "DIW=", "[MRU]", "000=/tmp/first.csv"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  EXPECT_NE(text.find("Pos("), std::string::npos) << text;
  EXPECT_NE(text.find("Size("), std::string::npos) << text;

  FTheme.Apply(TThemeKind::Light);
  TSession next(FFile, FTheme);
  TMainWindow& window = next.Window();
  EXPECT_EQ(window.geometry(), placed);
  QHeaderView& header = next.Header();
  EXPECT_EQ(header.sectionSize(1), 222);
  EXPECT_EQ(header.visualIndex(3), 1);
  EXPECT_EQ(header.sortIndicatorSection(), 2);
  EXPECT_EQ(header.sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(window.findChild<QLineEdit*>("eIP1")->text(), QStringLiteral("192.0.2.1"));
  EXPECT_EQ(window.findChild<QLineEdit*>("eIP2")->text(), QStringLiteral("192.0.2.254"));
  EXPECT_TRUE(window.findChild<TCollapsiblePanel*>("gbInspector")->TagBool());
  EXPECT_EQ(FTheme.Kind(), TThemeKind::Dark);
  EXPECT_TRUE(window.Prefs().Persistent);
}

TEST_F(MainSettingsTest, StoredPanelSizesComeBackBesideTheDesignedOnes) {
  {
    std::ofstream out(FFile);
    out << "[Twnd_ost_Main]\nLayoutReadOnly=0\n[Settings]\nDIW=350\n";
  }
  TSession session(FFile, FTheme);
  QApplication::processEvents();
  auto* inspector = session.Window().findChild<TCollapsiblePanel*>("gbInspector");
  auto* threads = session.Window().findChild<TCollapsiblePanel*>("gbThreads");
  EXPECT_EQ(inspector->width(), 350);
  EXPECT_EQ(inspector->Tag(), 350);
  EXPECT_EQ(threads->width(), 270) << "the thread panel keeps its designed width";
}

TEST_F(MainSettingsTest, MaximisedWindowKeepsItsLastNormalGeometry) {
  const QRect placed(50, 60, 820, 540);
  {
    TSession session(FFile, FTheme);
    session.Window().setGeometry(placed);
    session.SetPersistent(true); // saves the normal geometry
    session.Window().showMaximized();
  }
  EXPECT_TRUE(FileHas("State=2")) << FileText();
  const std::string text = FileText();
  EXPECT_NE(text.find("=50,60"), std::string::npos) << text;
  EXPECT_NE(text.find("=820,540"), std::string::npos) << text;
  TSession next(FFile, FTheme);
  EXPECT_TRUE(next.Window().isMaximized());
  EXPECT_EQ(next.Window().normalGeometry(), placed);
}

TEST_F(MainSettingsTest, HeaderMenuSetsTheDesignLayoutLoadsAndSaves) {
  TSession session(FFile, FTheme);
  auto* menu = session.Window().findChild<QMenu*>("LayoutMenu");
  ASSERT_NE(menu, nullptr);
  auto* save = menu->findChild<QAction*>("pmLayoutSave");
  auto* load = menu->findChild<QAction*>("pmLayoutLoad");
  auto* reset = menu->findChild<QAction*>("pmLayoutDefault");
  QHeaderView& header = session.Header();
  const int designWidth = header.sectionSize(1);
  const int designPosition = header.visualIndex(3);

  EXPECT_FALSE(save->isEnabled()) << "read-only on the first start";
  header.resizeSection(1, designWidth + 50);
  reset->trigger();
  EXPECT_EQ(header.sectionSize(1), designWidth) << "the grid as built, even while read-only";

  // The user's own arrangement when the layout becomes persistent: the default stays the design.
  header.resizeSection(1, 171);
  header.moveSection(designPosition, 0);
  session.SetPersistent(true);
  ASSERT_TRUE(save->isEnabled());
  EXPECT_TRUE(FileHas("[Twnd_ost_Main\\Tree\\Layout\\Default]")) << FileText();
  save->trigger();
  header.resizeSection(1, 40);
  load->trigger();
  EXPECT_EQ(header.sectionSize(1), 171);
  EXPECT_TRUE(FileHas("ColWidth001=171"));

  reset->trigger();
  EXPECT_EQ(header.sectionSize(1), designWidth);
  EXPECT_EQ(header.visualIndex(3), designPosition);
}

TEST_F(MainSettingsTest, UnreadableSettingsFileIsReportedAndNeverOverwritten) {
  fs::create_directory(FFile); // a folder where the file should be: it cannot be read
  // The recent files and the settings each report the file once.
  QStringList messages;
  for (int box = 0; box < 2; ++box) {
    AnswerNextModal([&messages](QWidget* modal) {
      if (auto* message = qobject_cast<QMessageBox*>(modal)) {
        messages.append(message->text());
      }
      modal->close();
    });
  }
  {
    TSession session(FFile, FTheme);
    QApplication::processEvents();
    EXPECT_TRUE(session.Window().Prefs() == model::TPrefs{});
  }
  ASSERT_FALSE(messages.isEmpty());
  for (const QString& message : messages) {
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot read the settings file")))
        << message.toStdString();
  }
  EXPECT_TRUE(fs::is_directory(FFile));
}

} // namespace
} // namespace ostrel::gui
