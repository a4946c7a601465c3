#include "gui/main/MainWindow.h"
#include "gui/support/FakeHostProbes.h"
#include "gui/support/ModalHelper.h"
#include "gui/widgets/CaptionBar.h"
#include "gui/widgets/CollapsiblePanel.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ostrel::gui {
namespace {

class MainWindowTest : public testing::Test {
protected:
  void SetUp() override {
    FTheme.Apply(TThemeKind::Light);
    FWindow = std::make_unique<TMainWindow>(FTheme, TMainServices{&FProbes, nullptr, {}});
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  }
  void TearDown() override {
    FWindow->hide();
    FWindow.reset();
  }

  QLabel* Field(const char* name) const { return FWindow->findChild<QLabel*>(name); }

  TTheme FTheme;
  test::TFakeHostProbes FProbes;
  std::unique_ptr<TMainWindow> FWindow;
};

TEST_F(MainWindowTest, RibbonHasTheHomeTabAndTheFiveGroupsWithTheirCommands) {
  auto* ribbon = FWindow->findChild<TRibbon*>("gbRibbon");
  ASSERT_NE(ribbon, nullptr);
  ASSERT_EQ(ribbon->Tabs()->count(), 1);
  EXPECT_EQ(ribbon->Tabs()->tabText(0), "HOME");
  const std::vector<std::pair<QString, QStringList>> groups = {
      {".:: File ::.", {"acOpen", "acSave", "acNew", "acPrint"}},
      {".:: Scan ::.", {"acIPRange", "acRefresh", "acNN", "acAD"}},
      {".:: Application ::.", {"acExit", "acPrefs", "acAbout"}},
      {".:: Tools ::.", {"acGetIP", "acVT", "acADE", "acWhoIs", "acExtIP"}},
      {".:: Edit ::.", {"acAdd", "acClear", "acDel", "acEdit"}},
  };
  ASSERT_EQ(ribbon->Groups().size(), groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    SCOPED_TRACE(groups[i].first.toStdString());
    TRibbonGroup* group = ribbon->Groups()[i];
    EXPECT_EQ(group->Caption(), groups[i].first);
    EXPECT_TRUE(group->isVisible());
    QStringList names;
    for (QToolButton* button :
         group->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
      names << button->defaultAction()->objectName();
    }
    EXPECT_EQ(names, groups[i].second);
  }
  for (const char* name : {"eIP1", "eIP2"}) {
    auto* edit = FWindow->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    EXPECT_EQ(edit->text(), "0.0.0.0");
    EXPECT_EQ(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  }
  QAction* detect = FWindow->findChild<QLineEdit*>("eIP2")->actions().value(0);
  ASSERT_NE(detect, nullptr);
  EXPECT_EQ(detect->toolTip(), "Detect local IP range");
}

TEST_F(MainWindowTest, CommandsCarryTheirCaptionsHintsAndShortcuts) {
  struct TCase {
    const char* Name;
    const char* Text;
    const char* Hint;
    QKeySequence Shortcut;
  };
  const TCase cases[] = {
      {"acOpenFile", "&Open...", nullptr, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"acSaveFile", "Save", nullptr, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"acSaveAs", "Save &As...", nullptr, {}},
      {"acNew", nullptr, "New", {}},
      {"acPrint", nullptr, "Print", {}},
      {"acIPRange", nullptr, "IP Range Scan", {}},
      {"acRefresh", nullptr, "Refresh list", {}},
      {"acRescanAll", "Rescan whole list", nullptr, {}},
      {"acRescanSelected", "Rescan selected devices", nullptr, {}},
      {"acCancel", "Cancel", "Cancel", {}},
      {"acAdd", "Add...", "Add", {}},
      {"acEdit", "Edit...", "Edit", {}},
      {"acDel", "Delete", "Remove", {}},
      {"acClearContent", "Clear", nullptr, {}},
      {"acClear", "Clear list", "Clear list", {}},
      {"acExit", "Exit", nullptr, {}},
      {"acAbout", "About", nullptr, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QAction* action = FWindow->Action(c.Name);
    ASSERT_NE(action, nullptr);
    if (c.Text != nullptr) {
      EXPECT_EQ(action->text(), c.Text);
    }
    if (c.Hint != nullptr) {
      EXPECT_EQ(action->toolTip(), c.Hint);
    }
    EXPECT_EQ(action->shortcut(), c.Shortcut);
  }
  auto menuOf = [this](const char* name) {
    QStringList names;
    for (QAction* item : FWindow->Action(name)->menu()->actions()) {
      names << item->objectName();
    }
    return names;
  };
  EXPECT_EQ(menuOf("acOpen"), QStringList{"acOpenFile"});
  EXPECT_EQ(menuOf("acSave"), (QStringList{"acSaveFile", "acSaveAs"}));
  EXPECT_EQ(menuOf("acRefresh"), (QStringList{"acRescanAll", "acRescanSelected"}));
}

// The grid's context menu: the copy commands, then the list commands in their groups, each group
// set off by a separator ("|").
TEST_F(MainWindowTest, GridContextMenuListsTheCommandsInGroups) {
  auto* menu = FWindow->findChild<QMenu*>("TreeMenu");
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* item : menu->actions()) {
    entries << (item->isSeparator() ? QStringLiteral("|") : item->objectName());
  }
  EXPECT_EQ(entries, (QStringList{"pmCopyIP", "pmCopyName", "|", "acAdd", "acEdit",
                                  "acClearContent", "acDel", "|", "acClear", "|", "acWhoIsContext",
                                  "acADEContext", "|", "acRescanSelected"}));
  // The menu's commands are the window's own actions, not copies.
  EXPECT_EQ(menu->actions().value(3), FWindow->Action("acAdd"));
}

TEST_F(MainWindowTest, StartStateOfPanelsAndStatusBar) {
  QTest::qWait(20); // the deferred start
  EXPECT_EQ(FWindow->objectName(), "Twnd_ost_Main");
  EXPECT_TRUE(FWindow->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(FWindow->findChild<TCaptionBar*>("gbCaption")->Title(), "Ostrel");
  EXPECT_EQ(FWindow->windowTitle(), "Ostrel");
  EXPECT_EQ(FWindow->findChild<TCollapsiblePanel*>("gbThreads")->Caption(), "Thread Status");
  EXPECT_EQ(FWindow->findChild<TCollapsiblePanel*>("gbInspector")->Caption(), "Device Inspector");
  EXPECT_EQ(FWindow->findChild<TCollapsiblePanel*>("ClientPanel")->Caption(), "Device List");
  EXPECT_FALSE(FWindow->findChild<QWidget*>("pChart")->isVisible());
  EXPECT_FALSE(FWindow->findChild<QWidget*>("Gauge")->isVisible());
  EXPECT_EQ(Field("gbStatus")->text(), "Ready");
  EXPECT_EQ(Field("gbCount")->text(), "0");
  EXPECT_EQ(Field("gbMod")->text(), "");
  EXPECT_FALSE(Field("gbOS")->text().isEmpty());
  auto* threads = FWindow->findChild<QTreeWidget*>("ThreadList");
  EXPECT_EQ(threads->headerItem()->text(0), "ID");
  EXPECT_EQ(threads->headerItem()->text(1), "Name");
  EXPECT_EQ(threads->headerItem()->text(2), "Elapsed time");
  auto* stats = FWindow->findChild<QTreeWidget*>("StatList");
  ASSERT_EQ(stats->topLevelItemCount(), 2);
  EXPECT_EQ(stats->topLevelItem(0)->text(0), "Shortest");
  EXPECT_EQ(stats->topLevelItem(1)->text(0), "Longest");
}

TEST_F(MainWindowTest, FileNameSetsCaptionAndModifiedNeedsAFileName) {
  FWindow->SetModified(true);
  EXPECT_FALSE(FWindow->Modified()) << "a list without a file name never counts as modified";
  EXPECT_EQ(Field("gbMod")->text(), "");

  FWindow->SetFileName("/tmp/lists/office.csv");
  EXPECT_EQ(FWindow->windowTitle(), "Ostrel - office.csv");
  EXPECT_EQ(FWindow->findChild<TCaptionBar*>("gbCaption")->Title(), "Ostrel - office.csv");
  EXPECT_EQ(Field("gbFile")->text(), "/tmp/lists/office.csv");
  FWindow->SetModified(true);
  EXPECT_TRUE(FWindow->Modified());
  EXPECT_EQ(Field("gbMod")->text(), "Modified");
  FWindow->SetModified(false);
  EXPECT_EQ(Field("gbMod")->text(), "");

  FWindow->SetFileName(QString());
  EXPECT_EQ(FWindow->windowTitle(), "Ostrel");
  EXPECT_EQ(Field("gbFile")->text(), "");
}

TEST_F(MainWindowTest, CheckSaveAsksOnlyWhenModified) {
  bool asked = false;
  test::AnswerNextModal(
      [&asked](QWidget* modal) {
        asked = true;
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Save changes?");
        box->button(QMessageBox::No)->click();
      },
      300);
  FWindow->CheckSave();
  QTest::qWait(350);
  EXPECT_FALSE(asked);

  FWindow->SetFileName("/tmp/x.csv");
  FWindow->SetModified(true);
  test::AnswerNextModal([&asked](QWidget* modal) {
    asked = true;
    qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
  });
  FWindow->CheckSave();
  EXPECT_TRUE(asked);
}

TEST_F(MainWindowTest, InspectorCollapsesToTwentyPixelsAndComesBackAtItsWidth) {
  auto* panel = FWindow->findChild<TCollapsiblePanel*>("gbInspector");
  QTest::qWait(10);
  const int expanded = panel->width();
  ASSERT_GT(expanded, 100);
  QTest::mouseClick(panel->Header(), Qt::LeftButton, {}, QPoint(60, 10));
  QTest::qWait(10);
  EXPECT_TRUE(panel->TagBool());
  EXPECT_EQ(panel->width(), 20);
  EXPECT_EQ(panel->Tag(), expanded);
  QTest::mouseClick(panel->Header(), Qt::LeftButton, {}, QPoint(5, 60));
  QTest::qWait(10);
  EXPECT_FALSE(panel->TagBool());
  EXPECT_EQ(panel->width(), expanded);

  auto* threads = FWindow->findChild<TCollapsiblePanel*>("gbThreads");
  threads->SetCollapsed(true);
  QTest::qWait(10);
  EXPECT_EQ(threads->width(), 40);
  EXPECT_FALSE(FWindow->findChild<QWidget*>("StatList")->isVisible());
  EXPECT_FALSE(FWindow->findChild<QWidget*>("bStop")->isVisible());
}

TEST_F(MainWindowTest, CancelIsDisabledWhileNoScanRunsAndCommandsNotYetBuiltStayDisabled) {
  EXPECT_FALSE(FWindow->Action("acCancel")->isEnabled());
  EXPECT_FALSE(FWindow->findChild<QPushButton*>("bStop")->isEnabled());
  for (const char* name :
       {"acIPRange", "acOpen", "acOpenFile", "acNew", "acAdd", "acExit", "acPrefs"}) {
    EXPECT_TRUE(FWindow->Action(name)->isEnabled()) << name;
  }
  for (const char* name : {"acClear", "acRefresh", "acRescanAll", "acRescanSelected", "acDel",
                           "acClearContent", "acEdit"}) {
    EXPECT_FALSE(FWindow->Action(name)->isEnabled()) << name << " with an empty list";
  }
  for (const char* name : {"acNN", "acAD"}) {
    EXPECT_FALSE(FWindow->Action(name)->isEnabled()) << name;
  }
}

TEST_F(MainWindowTest, ThemeMenuSwitchesBetweenLightAndDark) {
  auto* caption = FWindow->findChild<TCaptionBar*>("gbCaption");
  QAction* dark = caption->ThemeMenu()->findChild<QAction*>("pmThemeDark");
  ASSERT_NE(dark, nullptr);
  dark->trigger();
  EXPECT_EQ(FTheme.Kind(), TThemeKind::Dark);
  EXPECT_EQ(QApplication::palette().color(QPalette::Base), FTheme.Colors().Base);
  EXPECT_LT(FTheme.Colors().Base.lightness(), 80);
  caption->ThemeMenu()->findChild<QAction*>("pmThemeLight")->trigger();
  EXPECT_EQ(FTheme.Kind(), TThemeKind::Light);
  EXPECT_GT(QApplication::palette().color(QPalette::Base).lightness(), 200);
}

} // namespace
} // namespace ostrel::gui
