#include "gui/settings/WidgetLayout.h"
#include "core/settings/LayoutManagerINIStorage.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace ostrel::gui {
namespace {

namespace fs = std::filesystem;

class WidgetLayoutTest : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ostrel-layout-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    FFolder = pattern;
    FStorage = std::make_unique<settings::TLayoutManagerINIStorage>(FFolder / "Ostrel.ini");
  }
  void TearDown() override {
    FStorage.reset();
    fs::remove_all(FFolder);
  }

  [[nodiscard]] std::string FileText() const {
    std::ifstream in(FFolder / "Ostrel.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path FFolder;
  std::unique_ptr<settings::TLayoutManagerINIStorage> FStorage;
};

TEST_F(WidgetLayoutTest, WindowComesBackWhereItWasForTheSameMonitorArrangement) {
  const QRect placed(120, 80, 640, 420);
  std::string suffix;
  {
    QWidget window;
    window.setGeometry(placed);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setGeometry(placed);
    suffix = WindowMonitorSuffix(window);
    SaveWindowLayout(window, *FStorage, "Twnd_Test");
  }
  EXPECT_EQ(suffix.front(), '(');
  const std::string text = FileText();
  EXPECT_NE(text.find("[Twnd_Test]"), std::string::npos) << text;
  EXPECT_NE(text.find("Pos" + suffix + "=120,80"), std::string::npos) << text;
  EXPECT_NE(text.find("Size" + suffix + "=640,420"), std::string::npos) << text;
  EXPECT_NE(text.find("State=0"), std::string::npos) << text;

  QWidget reopened;
  reopened.setGeometry(10, 10, 300, 200);
  RestoreWindowLayout(reopened, *FStorage, "Twnd_Test");
  EXPECT_EQ(reopened.geometry(), placed);
}

TEST_F(WidgetLayoutTest, OtherMonitorArrangementOrBadValuesKeepTheCurrentGeometry) {
  const QRect current(10, 20, 300, 200);
  struct TCase {
    const char* Name;
    const char* Pos;
    const char* Size;
    QRect Expected;
  };
  const TCase cases[] = {
      {"nothing stored", nullptr, nullptr, current},
      {"no comma", "abc", "400", current},
      {"one part bad", "x,55", "500,y", QRect(10, 55, 500, 200)},
      {"zero size", "1,2", "0,0", QRect(1, 2, 300, 200)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QWidget window;
    window.setGeometry(current);
    const std::string suffix = WindowMonitorSuffix(window);
    FStorage->DeleteSection("Twnd_Test");
    FStorage->WriteString("Twnd_Test", "Pos(1x1x1)", "500,500"); // another arrangement
    if (c.Pos != nullptr) {
      FStorage->WriteString("Twnd_Test", "Pos" + suffix, c.Pos);
      FStorage->WriteString("Twnd_Test", "Size" + suffix, c.Size);
    }
    FStorage->Close();
    RestoreWindowLayout(window, *FStorage, "Twnd_Test");
    EXPECT_EQ(window.geometry(), c.Expected);
  }
}

TEST_F(WidgetLayoutTest, MaximisedWindowKeepsItsLastNormalGeometry) {
  QWidget window;
  window.setGeometry(100, 100, 500, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.setGeometry(100, 100, 500, 300);
  SaveWindowLayout(window, *FStorage, "Twnd_Test");
  window.showMaximized();
  QTest::qWait(20);
  ASSERT_TRUE(window.isMaximized());
  SaveWindowLayout(window, *FStorage, "Twnd_Test");
  const std::string suffix = WindowMonitorSuffix(window);
  const std::string text = FileText();
  EXPECT_NE(text.find("Size" + suffix + "=500,300"), std::string::npos) << text;
  EXPECT_NE(text.find("State=2"), std::string::npos) << text;

  QWidget reopened;
  RestoreWindowLayout(reopened, *FStorage, "Twnd_Test");
  EXPECT_TRUE(reopened.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(reopened.geometry().size(), QSize(500, 300)) << "the normal size under the state";
}

std::unique_ptr<QTreeView> MakeGrid(QStandardItemModel& model) {
  auto view = std::make_unique<QTreeView>();
  view->setModel(&model);
  view->setSortingEnabled(true);
  for (int column = 0; column < 4; ++column) {
    view->header()->resizeSection(column, 80);
  }
  view->sortByColumn(0, Qt::AscendingOrder);
  return view;
}

TEST_F(WidgetLayoutTest, ColumnWidthsOrderVisibilityAndSortSurviveARestart) {
  QStandardItemModel model(0, 4);
  {
    auto grid = MakeGrid(model);
    QHeaderView* header = grid->header();
    header->resizeSection(0, 150);
    header->resizeSection(1, 60);
    header->setSectionHidden(2, true);
    header->moveSection(3, 0); // order: 3 0 1 2
    grid->sortByColumn(1, Qt::DescendingOrder);
    SaveColumnLayout(*header, *FStorage, "Twnd_Test\\Tree\\Layout");
  }
  const std::string text = FileText();
  EXPECT_NE(text.find("[Twnd_Test\\Tree\\Layout]"), std::string::npos) << text;
  for (const char* key : {"ColWidth000=150", "ColVis002=0", "ColPos003=0", "ColPos000=1",
                          "SortColumn=1", "SortDirection=1"}) {
    EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
  }

  auto grid = MakeGrid(model);
  QHeaderView* header = grid->header();
  RestoreColumnLayout(*header, *FStorage, "Twnd_Test\\Tree\\Layout");
  EXPECT_EQ(header->sectionSize(0), 150);
  EXPECT_EQ(header->sectionSize(1), 60);
  EXPECT_TRUE(header->isSectionHidden(2));
  EXPECT_FALSE(header->isSectionHidden(3));
  const int expectedOrder[] = {3, 0, 1, 2};
  for (int visual = 0; visual < 4; ++visual) {
    EXPECT_EQ(header->logicalIndex(visual), expectedOrder[visual]) << visual;
  }
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

  // Nothing stored: the layout as built stays.
  auto fresh = MakeGrid(model);
  RestoreColumnLayout(*fresh->header(), *FStorage, "Twnd_Test\\Other\\Layout");
  EXPECT_EQ(fresh->header()->sectionSize(0), 80);
  EXPECT_EQ(fresh->header()->logicalIndex(0), 0);
  EXPECT_EQ(fresh->header()->sortIndicatorSection(), 0);
}

} // namespace
} // namespace ostrel::gui
