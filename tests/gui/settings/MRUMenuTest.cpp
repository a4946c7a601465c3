#include "gui/settings/MRUMenu.h"
#include "core/settings/LayoutManagerINIStorage.h"
#include "core/settings/LayoutManagerMRU.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/Theme.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace ostrel::gui {
namespace {

namespace fs = std::filesystem;

QStringList EntryNames(const QMenu& menu) {
  QStringList names;
  for (const QAction* action : menu.actions()) {
    names << action->objectName() + QLatin1Char('=') + action->text();
  }
  return names;
}

TEST(MRUMenuTest, EntriesFollowTheListInOrderAfterTheMenusOwnEntries) {
  QMenu menu;
  menu.addAction(QStringLiteral("&Open..."))->setObjectName(QStringLiteral("acOpenFile"));
  settings::TLayoutManagerMRU list;
  TMRUMenu entries(menu, list);
  list.SetMenu(&entries);
  std::string clicked;
  list.SetOnMenuClick([&clicked](settings::TLayoutManagerMRU& /*sender*/, const std::string& item) {
    clicked = item;
  });
  list.Add("/data/a.csv");
  list.Add("/data/b.csv");
  list.Add("/data/c.csv");
  EXPECT_EQ(EntryNames(menu),
            QStringList({"acOpenFile=&Open...", "mru_Separator=", "mru_0=/data/a.csv",
                         "mru_1=/data/b.csv", "mru_2=/data/c.csv"}));

  list.Remove("/DATA/B.CSV");
  EXPECT_EQ(EntryNames(menu), QStringList({"acOpenFile=&Open...", "mru_Separator=",
                                           "mru_0=/data/a.csv", "mru_1=/data/c.csv"}));
  for (QAction* action : menu.actions()) {
    if (action->objectName() == QStringLiteral("mru_1")) {
      action->trigger();
    }
  }
  EXPECT_EQ(clicked, "/data/c.csv");

  list.SetMenu(nullptr);
  EXPECT_EQ(EntryNames(menu), QStringList({"acOpenFile=&Open..."}));
}

TEST(MRUMenuTest, MainWindowRestoresTheRecentFilesAndReopensOne) {
  std::string pattern = (fs::temp_directory_path() / "ostrel-mru-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  const QString listFile = QString::fromStdString((folder / "office.csv").string());
  TTheme theme;
  {
    // A first session saves a list; its path goes into the stored recent files.
    TMainWindow writer(theme, TMainServices{});
    writer.SaveFile(listFile);
  }
  auto storage = std::make_shared<settings::TLayoutManagerINIStorage>(folder / "Ostrel.ini");
  {
    settings::TLayoutManagerMRU stored;
    stored.SetStorage(storage);
    stored.Add("/nowhere/old.csv");
    stored.Add(listFile.toStdString());
    stored.Save();
  }
  settings::TLayoutManagerMRU recent;
  recent.SetStorage(storage);
  TMainServices services;
  services.Recent = &recent;
  {
    TMainWindow window(theme, services);
    auto* openMenu = window.findChild<QMenu*>(QStringLiteral("pmOpen"));
    ASSERT_NE(openMenu, nullptr);
    const QStringList names = EntryNames(*openMenu);
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.mid(names.size() - 3),
              QStringList({"mru_Separator=", "mru_0=/nowhere/old.csv", "mru_1=" + listFile}));
    for (QAction* action : openMenu->actions()) {
      if (action->objectName() == QStringLiteral("mru_1")) {
        action->trigger();
      }
    }
    EXPECT_EQ(window.FileName(), listFile);
  }
  EXPECT_EQ(recent.Count(), 2) << "the window lets go of the list";
  fs::remove_all(folder);
}

} // namespace
} // namespace ostrel::gui
